/*
 * Holds the fixed captions and the one installed Dialogs. dialogs() throws std::logic_error until
 * setDialogs has installed an instance, and setDialogs(nullptr) removes it again.
 */
#include "ui/common/Dialogs.h"

#include <stdexcept>

namespace korva {

namespace {
Dialogs* current = nullptr;
}

QString Dialogs::errorCaption() {
    return QStringLiteral("Erro");
}
QString Dialogs::informationCaption() {
    return QStringLiteral("Korva");
}
QString Dialogs::confirmationCaption() {
    return QStringLiteral("Confirmação");
}
QString Dialogs::outputCaption() {
    return QStringLiteral("Opções de saída");
}

Dialogs& dialogs() {
    if (!current)
        throw std::logic_error("no dialogs installed");
    return *current;
}

void setDialogs(Dialogs* dialogs) {
    current = dialogs;
}

} // namespace korva
