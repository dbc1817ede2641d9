#pragma once
// Registers the icons of the selection windows (a resource file in a static library is not
// registered by itself).
void init_selection_resources();
