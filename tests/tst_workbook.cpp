// The workbook writer itself, where the workbooks' own tests do not reach: the cut of a text too long
// for a cell, and a failure while the sheets are filled, which keeps an older file and leaves
// nothing of the new one.

#include "core/files/Workbook.h"
#include "core/numbers/KorvaError.h"
#include "fixture/Fixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace korva;

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void longTextsAreCut() {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("no unzip to open the workbook with");
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        const QString n(31999, QLatin1Char('n'));
        const QString ellipsis(QChar(0x2026));
        const QList<std::pair<QString, QString>> cases{
            {n + QLatin1Char('n'), n + QLatin1Char('n')},                // as long as kept
            {n + QStringLiteral("nn"), n + QLatin1Char('n') + ellipsis}, // one more
            {n + face + QStringLiteral("nnnn"), n + ellipsis},           // not halved
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("longos.xlsx"));
        writeWorkbook(path, [&cases](Workbook& book) {
            Sheet sheet = book.sheet(QStringLiteral("Textos"));
            for (qsizetype r = 0; r < cases.size(); ++r)
                sheet.text(static_cast<int>(r), 0, cases[r].first);
        });
        const QMap<QString, QString> cells = test::sheetCells(path);
        for (qsizetype r = 0; r < cases.size(); ++r) {
            const QString shown = cells.value(QStringLiteral("A%1").arg(r + 1));
            QVERIFY2(shown == cases[r].second,
                     qPrintable(QStringLiteral("row %1: %2 characters, ending in %3")
                                    .arg(r + 1)
                                    .arg(shown.size())
                                    .arg(shown.right(3))));
        }
    }

    // The library refusing a cell (beyond the sheet's last row or column), or the workbook's own
    // code failing: the error says why, naming the file; the older workbook stays as it was and no
    // partial file is left.
    void failureWhileFillingKeepsTheOlderFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Índices.xlsx"));
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly) && older.write("antigo") == 6);
        older.close();
        const QString beyond =
            workbookFailure(path, QStringLiteral("a planilha passaria do limite de linhas ou "
                                                 "de colunas"));
        const QList<std::tuple<const char*, std::function<void(Sheet&)>, QString>> cases{
            {"row", [](Sheet& s) { s.number(1048576, 0, 1); }, beyond},
            {"column", [](Sheet& s) { s.text(0, 65536 + 3, QStringLiteral("x")); }, beyond},
            {"negative", [](Sheet& s) { s.whole(-1, 0, 1); }, beyond},
            {"own", [](Sheet&) { throw KorvaError(QStringLiteral("o levantamento mudou")); },
             QStringLiteral("o levantamento mudou")},
        };
        for (const auto& [name, fail, message] : cases) {
            try {
                writeWorkbook(path, [&fail](Workbook& book) {
                    Sheet sheet = book.sheet(QStringLiteral("Índices"));
                    sheet.text(0, 0, QStringLiteral("Estrato"));
                    fail(sheet);
                });
                QFAIL(name);
            } catch (const KorvaError& e) {
                QVERIFY2(e.message() == message, qPrintable(QStringLiteral("%1: %2").arg(name, e.message())));
            }
            QVERIFY(older.open(QIODevice::ReadOnly));
            QCOMPARE(older.readAll(), QByteArray("antigo"));
            older.close();
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Índices.xlsx"});
        }
    }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
