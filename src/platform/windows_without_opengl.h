#pragma once
// Makes the program's windows plain X11 windows, unless the user chose otherwise
// (QT_XCB_GL_INTEGRATION). With Qt's GLX integration every window, the translucent strip first,
// picks its visual through OpenGL, which loads libGL, Mesa's software rasteriser and LLVM at
// start (about 20 MB, a tenth of a second) for nothing the program draws with OpenGL; the web
// login's browser draws in software. Call before the application object exists.
void prefer_windows_without_opengl();
