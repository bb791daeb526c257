// korva-panorama [--csv FILE] [--xlsx FILE] FOLDER...
//
// Reads every *.korva package under the folders into one table of the cycle, one row per
// municipality. Prints the summary (all municipalities, then each state) to standard output and
// one line "PATH: reason" per file that needs a look (refused, superseded, not read) to standard
// error; a path that is not plain text on one line is quoted as a shell reads it, $'...'. --csv writes the
// table as CSV (UTF-8, ";", CR LF), --xlsx the workbook with the sheets "Municípios", "Estados" and
// "Problemas"; both through a temporary file renamed when complete, never inside the folders read. Exit
// status: 0 every file read; 1 some file refused, superseded or not read (the outputs hold every good row all
// the same); 2 usage error, no package found, or an output not written.

#include "core/numbers/KorvaError.h"
#include "core/panorama/Panorama.h"
#include "core/panorama/PanoramaWorkbook.h"

#include <QCoreApplication>
#include <cstdio>

using namespace korva;
using namespace korva::panorama;

namespace {

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

const char kUsage[] = "uso: korva-panorama [--csv ARQUIVO] [--xlsx ARQUIVO] PASTA...\n";

int usage(const QString& problem) {
    print(stderr, QStringLiteral("korva-panorama: %1\n").arg(problem));
    std::fputs(kUsage, stderr);
    return 2;
}

// The arguments as given: a name that is not UTF-8 keeps its bytes (see decodeFileName).
QStringList argumentsOf(int argc, char** argv) {
#ifdef Q_OS_WIN
    return QCoreApplication::arguments().mid(1);
#else
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << decodeFileName(QByteArrayView(argv[i]));
    return args;
#endif
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = argumentsOf(argc, argv);
    QString csv;
    QString xlsx;
    QStringList folders;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (options && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && (a == QLatin1String("--csv") || a == QLatin1String("--xlsx"))) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usage(QStringLiteral("%1 pede o nome do arquivo").arg(a));
            QString& target = a == QLatin1String("--csv") ? csv : xlsx;
            if (!target.isEmpty())
                return usage(QStringLiteral("%1 dado duas vezes").arg(a));
            target = args[++i];
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("opção desconhecida: %1").arg(escapedText(a)));
        } else {
            folders << a;
        }
    }
    if (folders.isEmpty())
        return usage(QStringLiteral("nenhuma pasta dada"));
    if (!csv.isEmpty() && csv == xlsx)
        return usage(QStringLiteral("--csv e --xlsx no mesmo arquivo: %1").arg(shownPath(csv)));
    for (const QString& output : {csv, xlsx}) {
        if (output.isEmpty())
            continue;
        if (encodeFileName(output) != output.toUtf8())
            return usage(QStringLiteral("o nome %1 não é texto UTF-8; dê outro nome ao arquivo a gravar")
                             .arg(shownPath(output)));
        if (const QString refusal = outputRefusal(output, folders); !refusal.isEmpty()) {
            print(stderr, QStringLiteral("korva-panorama: %1\n").arg(refusal));
            return 2;
        }
    }

    const Cycle cycle = readFolders(folders);
    // One line a file, whatever its name holds.
    for (const Problem& p : cycle.problems)
        print(stderr, QStringLiteral("%1: %2\n").arg(shownPath(p.path), p.text()));
    if (cycle.filesFound == 0) {
        QStringList shown;
        for (const QString& folder : folders)
            shown << shownPath(folder);
        print(stderr, QStringLiteral("korva-panorama: nenhum pacote .korva encontrado em %1\n")
                          .arg(shown.join(QStringLiteral(", "))));
        return 2;
    }
    print(stdout, summaryText(summarize(cycle.rows)));
    std::fflush(stdout);

    bool written = true;
    try {
        if (!csv.isEmpty())
            writeFileAtomically(csv, csvBytes(cycle.rows));
    } catch (const KorvaError& e) {
        print(stderr, QStringLiteral("korva-panorama: %1\n").arg(e.message()));
        written = false;
    }
    try {
        if (!xlsx.isEmpty())
            writeWorkbook(xlsx, cycle);
    } catch (const KorvaError& e) {
        print(stderr, QStringLiteral("korva-panorama: %1\n").arg(e.message()));
        written = false;
    }
    if (!written)
        return 2;
    return cycle.problems.empty() ? 0 : 1;
}
