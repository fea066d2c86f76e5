// Who and where: the user and computer names that new data objects record.
#pragma once

#include <string>

// The logged-on user's name from the password database, else $USER; empty when neither tells.
std::string CurrentUserName();
// The computer's host name; empty when the host does not tell.
std::string CurrentComputerName();
