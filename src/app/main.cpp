/*
 * Starts the program: prepares Qt, installs the Qt dialogs, builds the Application and shows the
 * main form; a KorvaError while doing so shows an error and exits with 1.
 */
#include "core/numbers/KorvaError.h"
#include "ui/common/QtDialogs.h"
#include "ui/shell/Application.h"
#include "ui/shell/TFormPrincipal.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korva::Application::prepare(app);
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
