// What the leak checker of a sanitizer build ignores in this service (the hook is only called
// when the service is built with AddressSanitizer; otherwise it is an unused function).
//
// The service paints its image answers through Qt's offscreen platform plugin, which in Qt 5.15
// never deletes the screen and the cursor it creates when the application object is made. Those
// blocks are reported without the plugin on their short allocation stacks, so they are named by
// the constructors that made them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScreen::QScreen\n"
           "leak:QPlatformCursor\n"
           "leak:QObject::QObject\n"
           "leak:libqoffscreen.so\n";
}
