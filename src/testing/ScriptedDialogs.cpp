/*
 * Answers each dialog of the Dialogs interface with the next queued answer, taken through take().
 * take() records the dialog, tells the observer, and checks the answer's first word against the
 * words that dialog accepts. Each dialog then turns the accepted answer into its own return value:
 * a bool, an Answer, the text after the word, a button index or a report destination. An empty
 * queue or an answer with the wrong first word calls the failure hook and then throws, so a script
 * stops at the first dialog it did not expect.
 */
#include "testing/ScriptedDialogs.h"

#include <stdexcept>

namespace korva {

QString ScriptedDialogs::take(const Shown& shown, const QStringList& allowed) {
    // The dialog is recorded before any check, so shown() also lists the dialog that failed.
    shown_.append(shown);
    if (observer)
        observer(shown);
    QString problem;
    if (answers_.isEmpty()) {
        problem = QStringLiteral("diálogo sem resposta: %1 \"%2\"").arg(shown.kind, shown.text);
    } else {
        const QString answer = answers_.takeFirst();
        // Only the first space-separated word is checked: "file out a.pdf" gives "file", and the
        // whole answer goes back to the caller, which cuts off the word itself.
        const QString word = answer.section(QLatin1Char(' '), 0, 0);
        if (allowed.contains(word))
            return answer;
        problem = QStringLiteral("resposta '%1' não serve ao diálogo %2 \"%3\"")
                      .arg(answer, shown.kind, shown.text);
    }
    // The hook runs first, but the throw still follows, so a hook that returns does not let the
    // dialog go on.
    if (failure)
        failure(problem);
    throw std::runtime_error(problem.toStdString());
}

void ScriptedDialogs::information(const QString& text) {
    take({QStringLiteral("information"), informationCaption(), text}, {QStringLiteral("ok")});
}

bool ScriptedDialogs::yesNo(const QString& caption, const QString& text, bool /*defaultYes*/) {
    return take({QStringLiteral("question"), caption, text}, {QStringLiteral("yes"), QStringLiteral("no")}) ==
           QLatin1String("yes");
}

Dialogs::Answer ScriptedDialogs::yesNoCancel(const QString& caption, const QString& text) {
    const QString answer = take({QStringLiteral("question"), caption, text},
                                {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("cancel")});
    // "cancel" is the only allowed word left, so anything else ends as Cancel.
    return answer == QLatin1String("yes")  ? Answer::Yes
           : answer == QLatin1String("no") ? Answer::No
                                           : Answer::Cancel;
}

bool ScriptedDialogs::confirm(const QString& text) {
    return take({QStringLiteral("confirmation"), confirmationCaption(), text},
                {QStringLiteral("yes"), QStringLiteral("no")}) == QLatin1String("yes");
}

QString ScriptedDialogs::input(const QString& caption, const QString& prompt, const QString& defaultText) {
    const QString answer =
        take({QStringLiteral("input"), caption, prompt}, {QStringLiteral("text"), QStringLiteral("cancel")});
    // A cancelled input gives back the default text, not an empty string.
    if (answer == QLatin1String("cancel"))
        return defaultText;
    // mid(5) drops the word and its space and keeps the rest as typed, spaces included: "text 12
    // a" gives "12 a".
    return answer.mid(5); // after "text "
}

QString ScriptedDialogs::saveFile(const QString& caption, const QString& filter, const QString& initialPath) {
    Q_UNUSED(filter);
    Q_UNUSED(initialPath);
    const QString answer = take({QStringLiteral("save"), caption, initialPath},
                                {QStringLiteral("file"), QStringLiteral("cancel")});
    if (answer == QLatin1String("cancel"))
        return {};
    return answer.mid(5);
}

QString ScriptedDialogs::chooseFolder(const QString& caption, const QString& initialPath) {
    const QString answer = take({QStringLiteral("folder"), caption, initialPath},
                                {QStringLiteral("file"), QStringLiteral("cancel")});
    if (answer == QLatin1String("cancel"))
        return {};
    return answer.mid(5);
}

QString ScriptedDialogs::openFile(const QString& caption, const QString& filter, const QString& initialPath) {
    Q_UNUSED(filter);
    const QString answer = take({QStringLiteral("open"), caption, initialPath},
                                {QStringLiteral("file"), QStringLiteral("cancel")});
    if (answer == QLatin1String("cancel"))
        return {};
    return answer.mid(5);
}

int ScriptedDialogs::choose(const QString& caption, const QString& text, const QStringList& buttons,
                            const QString& details) {
    const Shown shown{QStringLiteral("choice"), caption, text, details, buttons};
    const QString answer = take(shown, {QStringLiteral("button"), QStringLiteral("cancel")});
    // "cancel" picks the last button: with the buttons Sim, Não and Cancelar it returns 2, and
    // with no buttons it returns -1.
    if (answer == QLatin1String("cancel"))
        return static_cast<int>(buttons.size()) - 1;
    // The text after the word must match a button exactly: "button Não" with the buttons Sim and
    // Não returns 1.
    const qsizetype index = buttons.indexOf(answer.mid(7)); // after "button "
    if (index >= 0)
        return static_cast<int>(index);
    const QString problem = QStringLiteral("resposta '%1' não é um dos botões (%2) do diálogo \"%3\"")
                                .arg(answer, buttons.join(QStringLiteral(", ")), text);
    if (failure)
        failure(problem);
    throw std::runtime_error(problem.toStdString());
}

void ScriptedDialogs::error(const QString& text, const QString& details) {
    take({QStringLiteral("error"), errorCaption(), text, details}, {QStringLiteral("ok")});
}

ReportDestination ScriptedDialogs::reportOutput(const QString& name, const QString& title) {
    Q_UNUSED(title);
    const QString answer = take(
        {QStringLiteral("output"), outputCaption(), name},
        {QStringLiteral("file"), QStringLiteral("preview"), QStringLiteral("ok"), QStringLiteral("cancel")});
    ReportDestination to;
    // startsWith is needed because the path follows the word; take() has already refused any other
    // first word.
    if (answer.startsWith(QLatin1String("file "))) {
        to.kind = ReportDestination::Kind::File;
        to.path = answer.mid(5);
    } else if (answer == QLatin1String("preview")) {
        to.kind = ReportDestination::Kind::Preview;
    } else if (answer == QLatin1String("ok")) {
        // For "cancel" the destination keeps its default-constructed kind and path.
        to.kind = ReportDestination::Kind::Printer;
    }
    return to;
}

} // namespace korva
