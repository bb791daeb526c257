// korva-mkdb [FOLDER]: creates a new Korva2012Municipios.mdb with every table and the
// reference lists of states and municipalities. Refuses to touch an existing file.

#include "core/numbers/KorvaError.h"
#include "core/store/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Accepts at most one argument, the folder; anything starting with "-" counts as a usage
    // error, so the exit status is 2 and no database is touched.
    if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "uso: korva-mkdb [PASTA]\n");
        return 2;
    }
    try {
        // With no argument the database goes in the current directory "."; any failure arrives as
        // a KorvaError and is caught below.
        const auto summary = korva::store::createDatabase(args.isEmpty() ? QStringLiteral(".") : args[0]);
        std::printf("%s\n", qPrintable(QStringLiteral("Banco de dados criado: %1 (%2 estados, %3 municípios)")
                                           .arg(QDir::toNativeSeparators(summary.path))
                                           .arg(summary.states)
                                           .arg(summary.municipalities)));
        return 0;
    } catch (const korva::KorvaError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        // A second line is printed only when the error has details; exit status 1 tells a failed
        // creation apart from a usage error (2).
        if (!e.details().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Detalhes: ") + e.details()));
        return 1;
    }
}
