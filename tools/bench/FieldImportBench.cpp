// 20,000 submissions of the field form, as a folder of files (one a block, as the phones keep them)
// and as one CSV export: read, reviewed against the stored block rows and stored, against the same
// bytes read and parsed field by field in a plain loop.

#include "FieldImportBench.h"

#include "core/fieldform/FieldStore.h"
#include "core/fieldform/Submissions.h"
#include "core/store/DataModule.h"
#include "core/store/DatabaseBuilder.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korva::fieldform;

namespace {

// The plan's shape is 100 strata of 5 neighbourhoods of 40 blocks each. kSubmissions is their
// product, 20,000, one submission per block, and every timing keeps the best of kRuns runs.
constexpr int kStrata = 100;
constexpr int kNeighbourhoods = 5;
constexpr int kBlocksEach = 40; // 100 × 5 × 40 = 20,000 blocks
constexpr int kSubmissions = kStrata * kNeighbourhoods * kBlocksEach;
constexpr int kRuns = 3;

FieldPlan benchPlan() {
    // The plan starts with no strata, and the loops below append them one by one.
    FieldPlan plan{
        QStringLiteral("Campinas"), QStringLiteral("SP"), 3509502, QStringLiteral("Janeiro de 2026"), {}};
    for (int s = 1; s <= kStrata; ++s) {
        PlanStratum stratum{s, {}};
        for (int n = 1; n <= kNeighbourhoods; ++n) {
            QStringList blocks;
            // Every neighbourhood lists blocks 3, 6, …, 120 (b × 3 for b = 1 to 40), joined with "
            // -  " as a plan's block list is written. The same b × 3 in visits() makes each Visit
            // name a block the plan lists.
            for (int b = 1; b <= kBlocksEach; ++b)
                blocks << QString::number(b * 3);
            stratum.neighbourhoods.append(
                {n, QStringLiteral("Bairro %1").arg(n), blocks.join(QStringLiteral("  -  "))});
        }
        plan.strata.append(stratum);
    }
    return plan;
}

// One filled block: its stratum, neighbourhood item and block number as the plan lists them, its
// counts, and the instance id that also names its folder.
struct Visit {
    int stratum, item, block;
    BlockCounts counts;
    QString id;
};

QList<Visit> visits() {
    QList<Visit> out;
    // k counts every block in plan order, from 0 to 19,999, and the counts vary with it so that
    // rows differ. For k = 5: 25 inspected, 2 with Ae. aegypti in TB, 1 in Outros and 1
    // albopictus. TB plus Outros is at most 5, while at least 20 are inspected.
    int k = 0;
    for (int s = 1; s <= kStrata; ++s)
        for (int n = 1; n <= kNeighbourhoods; ++n)
            for (int b = 1; b <= kBlocksEach; ++b, ++k) {
                BlockCounts c{};
                c[Inspected] = 20 + k % 17;
                c[AegTB] = k % 3;
                c[AegOutros] = k % 4;
                c[AlbOutros] = k % 2;
                // Only one aegypti container type is counted per block, chosen by k mod
                // kAegContainerTypes, with 1 to 3 containers.
                c[AegA1 + k % kAegContainerTypes] = 1 + k % 3;
                c[AlbContainers] = k % 2;
                // The id carries k as eight zero-padded hex digits; k = 255 gives uuid:000000ff-….
                // Ids are therefore distinct, and mid(5, 8) in fieldImportBenchmark takes back
                // exactly those eight digits.
                out.append(
                    {s, n, b * 3, c,
                     QStringLiteral("uuid:%1-0000-4000-8000-000000000000").arg(k, 8, 16, QLatin1Char('0'))});
            }
    return out;
}

// As the engine sends it: the form's id and version on the root, the fields in their groups.
QByteArray submissionXml(const FieldPlan& plan, const QString& version, const Visit& v) {
    // %1 and %2 each appear twice. The two-argument arg fills every occurrence with the form id
    // and the version. Each later arg then fills the lowest marker left: stratum %3, item %4,
    // block %5.
    QString x =
        QStringLiteral("<levantamento xmlns:orx=\"http://openrosa.org/xforms\" id=\"%1\" version=\"%2\">"
                       "<Levantamento>%1</Levantamento><Versao>%2</Versao>"
                       "<visita><Agente>Maria da Silva</Agente><Data>2026-03-10</Data></visita>"
                       "<local><Estrato>%3</Estrato><Item>%4</Item><Quarteirao>%5</Quarteirao></local>"
                       "<imoveis>")
            .arg(formId(plan), version)
            .arg(v.stratum)
            .arg(v.item)
            .arg(v.block);
    // The counts go inside the imoveis group, in kCountFields order, each as an element named
    // after its field.
    for (int i = 0; i < kCounts; ++i)
        x += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(kCountFields[i])).arg(v.counts[i]);
    x += QStringLiteral("</imoveis><orx:meta><orx:instanceID>%1</orx:instanceID></orx:meta></levantamento>")
             .arg(v.id);
    return x.toUtf8();
}

// Central's export: groups joined with "-", KEY and FormVersion, CR LF, a byte-order mark.
QByteArray exportCsv(const FieldPlan& plan, const QString& version, const QList<Visit>& all) {
    // The group name joins each field name with "-", as in visita-Agente. The count columns are
    // named the same way from kCountFields, so their order matches the values written in each row.
    QStringList header{QStringLiteral("SubmissionDate"), QStringLiteral("Levantamento"),
                       QStringLiteral("Versao"),         QStringLiteral("visita-Agente"),
                       QStringLiteral("visita-Data"),    QStringLiteral("local-Estrato"),
                       QStringLiteral("local-Item"),     QStringLiteral("local-Quarteirao")};
    for (const char* f : kCountFields)
        header << QStringLiteral("imoveis-") + QLatin1String(f);
    header << QStringLiteral("meta-instanceID") << QStringLiteral("KEY") << QStringLiteral("FormVersion");
    // The file starts with the UTF-8 byte-order mark, and every line, the header included, ends in
    // CR LF.
    QByteArray out("\xEF\xBB\xBF");
    out += header.join(u',').toUtf8() + "\r\n";
    for (const Visit& v : all) {
        QStringList f{QStringLiteral("2026-03-10T12:00:00.000Z"),
                      formId(plan),
                      version,
                      QStringLiteral("Maria da Silva"),
                      QStringLiteral("2026-03-10"),
                      QString::number(v.stratum),
                      QString::number(v.item),
                      QString::number(v.block)};
        for (int c : v.counts)
            f << QString::number(c);
        // meta-instanceID and KEY both carry the visit's id; FormVersion repeats the version.
        f << v.id << v.id << version;
        out += f.join(u',').toUtf8() + "\r\n";
    }
    return out;
}

// The floors: every file read and its elements' texts taken in a plain loop; the CSV's lines split.
double plainXml(const QString& folder) {
    QElapsedTimer t;
    t.start();
    // The count of non-empty texts only decides the result. With no file or no text the run
    // returns -1 rather than a time.
    qint64 fields = 0;
    QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(f.readAll());
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
                fields += xml.text().size() > 0;
    }
    return fields > 0 ? t.nsecsElapsed() / 1e6 : -1;
}

double plainCsv(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    qint64 fields = 0;
    // Each line is split on commas and its pieces counted. An empty file returns -1.
    while (!f.atEnd())
        fields += QString::fromUtf8(f.readLine()).split(u',').size();
    return fields > 0 ? t.nsecsElapsed() / 1e6 : -1;
}

// The import as "Importar resultados de campo" runs it, into a new store: read and review, then store.
struct ImportTimes {
    double reading = 0; // the files read, checked and reviewed against the stored rows
    double storing = 0; // the rows stored, one transaction
    int stored = 0;
    // Used by bestImport to compare runs, so both phases count toward which run is best.
    double total() const { return reading + storing; }
};

ImportTimes import(const QString& path, const FieldPlan& plan) {
    // Each run gets a new database in its own temporary folder, made current while the data module
    // lives. The braces end the module before the previous folder is restored.
    QTemporaryDir dir;
    korva::store::createDatabase(dir.path());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ImportTimes times;
    {
        korva::store::TDataModule1 data;
        QElapsedTimer t;
        t.start();
        const ImportReview review =
            reviewImport(readSubmissions(path, plan), storedBlockRows(*data.ADOConnection1));
        times.reading = t.nsecsElapsed() / 1e6;
        t.restart();
        storeImport(*data.ADOConnection1, review);
        times.storing = t.nsecsElapsed() / 1e6;
        // The count reported as stored is the number of submissions the review added.
        times.stored = static_cast<int>(review.added.size());
    }
    QDir::setCurrent(previous);
    return times;
}

ImportTimes bestImport(const QString& path, const FieldPlan& plan) {
    // The whole run with the smallest total is kept. The reading and storing times printed
    // therefore come from one run, not from two different best runs.
    ImportTimes best;
    for (int i = 0; i < kRuns; ++i)
        if (const ImportTimes run = import(path, plan); i == 0 || run.total() < best.total())
            best = run;
    return best;
}

// Returns the minimum of kRuns calls.
double best(const std::function<double()>& once) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(once());
    return *std::min_element(runs.begin(), runs.end());
}

void row(const char* what, const ImportTimes& ours, double plain) {
    // The ratio is our total over the plain loop's time. With a plain time of -1 it comes out
    // negative.
    std::printf("%-52s %8.1f ms  plain loop %7.1f ms  ratio %5.2f\n", what, ours.total(), plain,
                ours.total() / plain);
    std::printf("%-52s (read and reviewed in %.1f ms, %d blocks stored in %.1f ms)\n", "", ours.reading,
                ours.stored, ours.storing);
}

} // namespace

void fieldImportBenchmark() {
    const FieldPlan plan = benchPlan();
    const QString version = formVersion(plan);
    const QList<Visit> all = visits();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("instances"));
    for (const Visit& v : all) {
        // Each submission goes into a folder named levantamento_ plus its id's eight hex digits,
        // in a file of the same name, as the phones keep them.
        const QString name = QStringLiteral("levantamento_%1").arg(v.id.mid(5, 8));
        QDir().mkpath(folder + u'/' + name);
        QFile f(folder + u'/' + name + u'/' + name + QStringLiteral(".xml"));
        f.open(QIODevice::WriteOnly);
        f.write(submissionXml(plan, version, v));
    }
    const QString csv = dir.filePath(QStringLiteral("export.csv"));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write(exportCsv(plan, version, all));
    }
    // This pass is untimed and its result unused. It only brings the files into the page cache.
    plainXml(folder); // both from the page cache from here on
    const ImportTimes files = bestImport(folder, plan);
    // The plain loop over the same folder is the floor the import is compared with.
    row("import of 20000 submission files", files, best([&] { return plainXml(folder); }));
    const ImportTimes one = bestImport(csv, plan);
    row("import of one CSV export of 20000 submissions", one, best([&] { return plainCsv(csv); }));
}
