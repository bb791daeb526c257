/*
 * Declares the Qt-drawn version of the application's dialogs, overriding each of the base class's
 * messages, questions, text input, file and folder choosers, button choices, errors and report
 * destination.
 */
#pragma once

#include "ui/common/Dialogs.h"

namespace korva {

// The dialogs of the running application, drawn by Qt (button captions translated by Qt).
class QtDialogs : public Dialogs {
public:
    void information(const QString& text) override;
    // The defaults written here apply only to calls made through a QtDialogs; a call through a
    // Dialogs pointer or reference takes the base class's defaults, since C++ binds default
    // arguments by the static type.
    bool yesNo(const QString& caption, const QString& text, bool defaultYes = true) override;
    Answer yesNoCancel(const QString& caption, const QString& text) override;
    bool confirm(const QString& text) override;
    QString input(const QString& caption, const QString& prompt, const QString& defaultText) override;
    QString saveFile(const QString& caption, const QString& filter, const QString& initialPath) override;
    QString chooseFolder(const QString& caption, const QString& initialPath) override;
    QString openFile(const QString& caption, const QString& filter, const QString& initialPath) override;
    int choose(const QString& caption, const QString& text, const QStringList& buttons,
               const QString& details = {}) override;
    void error(const QString& text, const QString& details = {}) override;
    ReportDestination reportOutput(const QString& name, const QString& title) override;
};

} // namespace korva
