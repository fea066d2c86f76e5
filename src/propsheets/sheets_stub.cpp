// Stand-ins for the property sheets until they are built: each shows nothing and reports Cancel.
#include "propsheets/sheets.h"

bool ShowBitmapLayerSheet(CGessoDoc&, CBitmapLayer&) { return false; }
bool ShowPaletteBarSheet(CGessoDoc&, CPaletteData&) { return false; }
bool ShowMapLayerSheet(CGessoDoc&, CMapLayer&) { return false; }
bool ShowMapBlockSheet(CGessoDoc&, CMapCell&) { return false; }
bool ShowSpriteSheet(CGessoDoc&, CSprite&) { return false; }
bool ShowBoxSheet(CGessoDoc&, CBox&) { return false; }
bool ShowFrameSheet(CGessoDoc&, CAnimation&, int) { return false; }
bool ShowAnimationLayerSheet(CGessoDoc&, CAnimationLayer&) { return false; }
