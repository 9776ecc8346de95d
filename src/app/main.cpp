#include <QApplication>

#include "net/ServiceSettings.h"
#include "ui/AppState.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    lunvex::AppState state(lunvex::DefaultServiceBaseUrl);
    lunvex::MainWindow window(state);
    window.show();
    return app.exec();
}
