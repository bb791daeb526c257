// The field form in a real XForms engine: the form of a small plan is loaded in ODK's own engine
// under Node (tests/xforms/fill.mjs), its lists, constraints and warning are checked there, blocks
// are filled and sent as a phone would, and the submissions are read back by the program.
// Node and the engine's modules come from tools/setup.sh; without them this test fails.

#include "core/fieldform/FieldForm.h"
#include "core/fieldform/ImportReview.h"
#include "core/fieldform/Submissions.h"
#include "fixture/Fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace korva;
using namespace korva::fieldform;

namespace {

// Two strata; a neighbourhood not to be surveyed; two neighbourhoods of one stratum with the same
// name; a list changed by hand (a pick with decimals, a block with a blank).
FieldPlan smallPlan() {
    return FieldPlan{QStringLiteral("São José dos Campos"),
                     QStringLiteral("SP"),
                     3549904,
                     QStringLiteral("Março de 2012"),
                     {{1,
                       {{1, QStringLiteral("Centro"), QStringLiteral("3  -  7  -  12  -  16")},
                        {2, QStringLiteral("Vila Nova"), QStringLiteral("2")},
                        {3, QStringLiteral("Jardim"), QString()}}},
                      {2,
                       {{1, QStringLiteral("Centro"), QStringLiteral("4  -  8")},
                        {4, QStringLiteral("São Dimas"), QStringLiteral("7,65116  -  12 A")},
                        {5, QStringLiteral("Centro"), QStringLiteral("9")}}}}};
}

// What the phone must offer, and the blocks it fills: the counts in the order of kCountFields.
const char kJob[] = R"json({
  "strata": [["1", "Estrato 1"], ["2", "Estrato 2"]],
  "neighbourhoods": {
    "1": [["1", "Centro"], ["2", "Vila Nova"]],
    "2": [["1", "Centro (item 1)"], ["4", "São Dimas"], ["5", "Centro (item 5)"]]
  },
  "blocks": {
    "1 1": [["3", "3"], ["7", "7"], ["12", "12"], ["16", "16"]],
    "1 2": [["2", "2"]],
    "2 1": [["4", "4"], ["8", "8"]],
    "2 4": [["7,65116", "7,65116"], ["12%20A", "12 A"]],
    "2 5": [["9", "9"]]
  },
  "fills": [
    {"folder": "levantamento_1", "Agente": "Maria da Silva", "Data": "2025-03-10",
     "Estrato": "1", "Item": "1", "Quarteirao": "7", "verifique": true, "counts": COUNTS1},
    {"folder": "levantamento_2", "Agente": "José Antônio", "Data": "2025-03-11",
     "Estrato": "2", "Item": "4", "Quarteirao": "12%20A", "verifique": false, "counts": COUNTS2},
    {"folder": "levantamento_3", "Agente": "José Antônio", "Data": "2025-03-11",
     "Estrato": "2", "Item": "4", "Quarteirao": "7,65116", "verifique": false, "counts": COUNTS3}
  ],
  "refused": [
    {"folder": "recusada_1", "Agente": "Maria da Silva", "Data": "2025-03-12",
     "Estrato": "1", "Item": "2", "Quarteirao": "2", "counts": COUNTS4},
    {"folder": "recusada_2", "Agente": "Maria da Silva", "Data": "2025-03-12",
     "Estrato": "2", "Item": "5", "Quarteirao": "9", "counts": COUNTS5}
  ]
})json";

const BlockCounts kFirst{20, 1, 3, 0, 2, 2, 0, 1, 0, 0, 0, 0, 2}; // 3 containers, 4 buildings
const BlockCounts kSecond{15, 0, 2, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1};
const BlockCounts kThird{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const BlockCounts kAboveInspected{5, 3, 3, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0};
const BlockCounts kNegative{5, 0, 0, 0, 0, 0, 0, 0, -2, 0, 0, 0, 0};

QString countsJson(const BlockCounts& counts) {
    QStringList fields;
    for (int i = 0; i < kCounts; ++i)
        fields << QStringLiteral("\"%1\": %2").arg(QLatin1String(kCountFields[i])).arg(counts[i]);
    return u'{' + fields.join(QStringLiteral(", ")) + u'}';
}

} // namespace

class TestXForms : public QObject {
    Q_OBJECT
private slots:
    void formFilledInOdksEngineAndReadBack() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const FieldPlan plan = smallPlan();
        QCOMPARE(formFileName(plan), QStringLiteral("levantamento-3549904-marco-de-2012.xml"));
        const QString form = dir.filePath(formFileName(plan));
        QFile out(form);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(xform(plan));
        out.close();
        QFile job(dir.filePath(QStringLiteral("job.json")));
        QVERIFY(job.open(QIODevice::WriteOnly));
        QString text = QString::fromUtf8(kJob);
        const BlockCounts* counts[] = {&kFirst, &kSecond, &kThird, &kAboveInspected, &kNegative};
        for (int i = 0; i < 5; ++i)
            text.replace(QStringLiteral("COUNTS%1").arg(i + 1), countsJson(*counts[i]));
        job.write(text.toUtf8());
        job.close();

        const QString phone = dir.filePath(QStringLiteral("instances"));
        try {
            test::fillInOdksEngine(form, job.fileName(), phone);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }

        // What the phone sent, read back: the counts typed, the block as listed, the warning kept.
        const Submissions read = readSubmissions(phone, plan);
        QCOMPARE(read.candidates.size(), 3);
        struct Expected {
            const char* where;
            BlockKey key;
            BlockCounts counts;
            QDate date;
            const char* agent;
            bool verifique;
        };
        const Expected expected[] = {{"instances/levantamento_1/levantamento_1.xml",
                                      {1, 1, "7"},
                                      kFirst,
                                      {2025, 3, 10},
                                      "Maria da Silva",
                                      true},
                                     {"instances/levantamento_2/levantamento_2.xml",
                                      {2, 4, "12 A"},
                                      kSecond,
                                      {2025, 3, 11},
                                      "José Antônio",
                                      false},
                                     {"instances/levantamento_3/levantamento_3.xml",
                                      {2, 4, "7,65116"},
                                      kThird,
                                      {2025, 3, 11},
                                      "José Antônio",
                                      false}};
        for (int i = 0; i < 3; ++i) {
            const Candidate& c = read.candidates[i];
            QCOMPARE(c.where, QString::fromUtf8(expected[i].where));
            QCOMPARE(c.row.key, expected[i].key);
            QCOMPARE(c.row.counts, expected[i].counts);
            QCOMPARE(c.date, expected[i].date);
            QCOMPARE(c.agent, QString::fromUtf8(expected[i].agent));
            QCOMPARE(c.verifique, expected[i].verifique);
            QVERIFY(c.instanceId.startsWith(QLatin1String("uuid:")));
            QCOMPARE(importedFrom(c.row.origem)->instanceId, c.instanceId);
        }
        // What the form held back, the program refuses too.
        QCOMPARE(read.refused.size(), 2);
        QCOMPARE(read.refused[0].where, QStringLiteral("instances/recusada_1/recusada_1.xml"));
        QCOMPARE(read.refused[0].reason,
                 QStringLiteral("imóveis com Ae. aegypti (TB + Outros = 6) acima dos inspecionados (5)"));
        QCOMPARE(read.refused[1].reason,
                 QStringLiteral("Recipientes do tipo C com Ae. aegypti negativo (-2)"));

        // Imported, then imported again: the second time changes nothing.
        const ImportReview first = reviewImport(read, {});
        QCOMPARE(first.added.size(), 3);
        QList<BlockRow> stored;
        for (const Candidate& c : first.added)
            stored << c.row;
        const ImportReview again = reviewImport(readSubmissions(phone, plan), stored);
        QVERIFY(again.changesNothing());
        QCOMPARE(again.unchanged.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestXForms)
#include "tst_xforms.moc"
