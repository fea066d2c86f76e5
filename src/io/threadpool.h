// The program's one pool of threads, for long work that splits into independent parts (compressing
// a picture's rows, and others later). Plain C++: the command-line tool has no Qt.
#pragma once

#include <cstddef>
#include <functional>

// Runs job(0) to job(n - 1) on the pool's threads and the caller's and returns when every one has
// run. Jobs are handed out in the order of their numbers, each run to its end by the thread that
// took it, so a job may wait for one with a lower number, never a higher. Jobs may call ParallelFor
// themselves: the caller always works too, so a call never waits on threads busy elsewhere. The
// first exception a job throws is thrown here, once the others have run.
void ParallelFor(size_t n, const std::function<void(size_t)>& job);

// How many threads a ParallelFor runs on, the caller's included: GESSO_THREADS when it is a number
// from 1 to 1024, else one a core. Read once, at the first use.
int PoolThreads();
