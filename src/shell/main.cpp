/*
 * Starts the program: prepares the Qt application, installs the real dialogs and shows the main
 * window until the event loop ends.
 */
#include "Application.h"
#include "TFormPrincipal.h"
#include "common/KorvaError.h"
#include "common/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korva::Application::prepare(app);
    // Declared before the try so the catch can still show the error through it.
    korva::QtDialogs dialogs;
    korva::setDialogs(&dialogs);
    try {
        korva::Application korva;
        korva::forms().FormPrincipal->show();
        return app.exec();
    } catch (const korva::KorvaError& e) {
        // No database: the program does not start.
        dialogs.error(e.message(), e.details());
        return 1;
    }
}
