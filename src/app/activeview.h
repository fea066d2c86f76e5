// Where the application's commands act: the view of the active child frame and its current layer.
#pragma once

class CGessoView;
class CLayer;

// The view of the main window's active child frame, or null.
CGessoView* ActiveGessoView();
// That view's current layer, or null.
CLayer* ActiveLayer();
