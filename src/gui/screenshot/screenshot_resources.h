#pragma once
// The overlay's and the page's icons live in a resource file of the UI library, a static
// library: they are registered explicitly before the first use.
void init_screenshot_resources();
