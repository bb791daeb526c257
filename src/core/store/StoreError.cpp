/*
 * Turns a failed database call into the error the user sees: primaryCode reduces the layer's
 * native code to SQLite's primary result code, explanation maps that code to one Portuguese
 * sentence on what happened and what to do, and layerReason picks the layer's own wording.
 * storeError joins these, putting the sentence in the message and the layer's words in the
 * details.
 */
#include "core/store/StoreError.h"

#include <QSqlError>

namespace korva::store {

namespace {

// SQLite's primary result codes.
enum Code {
    // Only the primary codes that explanation tells apart are listed; any other code falls to the
    // default sentence.
    Error = 1,
    Perm = 3,
    Abort = 4,
    Busy = 5,
    Locked = 6,
    NoMem = 7,
    ReadOnly = 8,
    Interrupt = 9,
    IoErr = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    Protocol = 15,
    Schema = 17,
    TooBig = 18,
    Constraint = 19,
    Mismatch = 20,
    NoLfs = 22,
    Auth = 23,
    NotADb = 26,
};

} // namespace

// The native code is carried as text, so text that is not a number gives -1.
int primaryCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended result codes keep the primary code in their low byte. For example, 1555 & 0xff =
    // 19, which is Constraint.
    return ok ? (code & 0xff) : -1;
}

// Several codes share one sentence where the user's remedy is the same, such as Busy, Locked and
// Protocol all meaning the file is in use.
QString explanation(int primaryCode) {
    switch (primaryCode) {
    case Busy:
    case Locked:
    case Protocol:
        return QStringLiteral("O banco de dados está em uso por outro programa; tente de novo em instantes.");
    case ReadOnly:
        return QStringLiteral("A pasta não permite gravar no banco de dados (a pasta ou o arquivo é somente "
                              "leitura); peça permissão de gravação ou copie a pasta para um lugar onde "
                              "possa gravar.");
    case Perm:
    case Auth:
        return QStringLiteral("O sistema não permitiu o acesso ao banco de dados; verifique as permissões do "
                              "arquivo e da pasta.");
    case CantOpen:
        return QStringLiteral("O arquivo do banco de dados, ou o arquivo de apoio que ele cria ao lado, não "
                              "pôde ser aberto; verifique se a pasta ainda existe e permite gravar.");
    case Full:
    case NoLfs:
        return QStringLiteral("O disco está cheio; libere espaço e tente de novo.");
    case Corrupt:
    case NotADb:
        return QStringLiteral("O arquivo está danificado ou não é um banco de dados do Korva; use uma cópia "
                              "de segurança.");
    case IoErr:
        return QStringLiteral("O disco falhou ao ler ou gravar o banco de dados (disco com defeito ou "
                              "removido, pasta de rede fora do ar); verifique o disco e tente de novo.");
    case NoMem:
        return QStringLiteral("Falta memória para esta operação; feche outros programas e tente de novo.");
    case TooBig:
        return QStringLiteral("O valor é grande demais para o banco de dados; encurte-o e tente de novo.");
    case Constraint:
    case Mismatch:
        return QStringLiteral(
            "O banco de dados recusou a alteração (um valor não cabe na coluna ou não é do "
            "tipo dela, ou uma regra do arquivo a impede); corrija o valor e tente de novo.");
    case Schema:
        return QStringLiteral(
            "A estrutura do banco de dados foi alterada por outro programa; tente de novo.");
    case Abort:
    case Interrupt:
        return QStringLiteral("A operação no banco de dados foi interrompida; tente de novo.");
    // Both Error and any code not listed, including the -1 for a missing code, get the generic
    // sentence that points to support.
    case Error:
    default:
        return QStringLiteral("O banco de dados não aceitou a operação; tente de novo e, se o erro "
                              "continuar, procure o suporte com os detalhes deste aviso.");
    }
}

// The database's own message is preferred, and the driver's text is used only when the database
// gave none; either may still be empty.
QString layerReason(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

KorvaError storeError(const QSqlError& error, const QString& context) {
    const QString what = explanation(primaryCode(error));
    // A non-empty context comes before the explanation with one space between them, so the message
    // reads as "could not do X" followed by why.
    return KorvaError(context.isEmpty() ? what : context + QLatin1Char(' ') + what, layerReason(error));
}

} // namespace korva::store
