// The floor of any start with this toolkit: a Qt Widgets window holding one line of Chinese text,
// in the same style and without OpenGL, as the program sets them. bench/startup_bench.sh starts
// it beside the program, so the share of the program's time and memory that is the toolkit's
// own is measured in the same run.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication::setStyle("Fusion");
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("岚音同传 欢迎使用"));
    label.resize(600, 80);
    label.show();
    return app.exec();
}
