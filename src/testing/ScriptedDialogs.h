#pragma once

#include "ui/common/Dialogs.h"

#include <QStringList>
#include <functional>

namespace korva {

// Answers dialogs from a queue, for tests and the scripted driver. Every dialog shown is
// reported to the observer; a dialog without a fitting answer calls the failure hook, which by
// default throws.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // information, question, confirmation, error, input, save, open, folder, choice, output
        QString caption;
        QString text;
        QString details = {};     // the error box's details part, a choice's list
        QStringList buttons = {}; // a choice's buttons
    };
    // Answers: "yes", "no", "ok", "cancel", "text <TEXT>", "file <PATH>", "preview", "button <TEXT>".
    // The save, the open and the folder dialogs take "file <PATH>" or "cancel"; a question with
    // buttons of its own (kind "choice") takes "button <TEXT>" or "cancel" (its last button). At the report
    // output dialog "file <PATH>" writes a PDF file, "preview" previews, "ok" prints on the default
    // printer and "cancel" prints nothing.
    void queue(const QString& answer) { answers_.append(answer); }
    bool hasAnswers() const { return !answers_.isEmpty(); }
    const QList<Shown>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

    std::function<void(const Shown&)> observer;
    std::function<void(const QString& problem)> failure;

    void information(const QString& text) override;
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

private:
    QString take(const Shown& shown, const QStringList& allowed);
    QStringList answers_;
    QList<Shown> shown_;
};

} // namespace korva
