// The field form made from the plan, the reading of what the phones sent (submission files and the
// CSV exports of ODK Central and KoBoToolbox) and the review of an import. How the form behaves on a
// phone is tested in ODK's engine (tst_xforms).

#include "core/fieldform/FieldForm.h"
#include "core/fieldform/ImportReview.h"
#include "core/fieldform/Submissions.h"
#include "core/files/Csv.h"
#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/survey/BlockResults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>

using namespace korva;
using namespace korva::fieldform;

namespace {

// Two strata; block lists are split on "-" with any spacing around it. Stratum 1, item 1 lists
// block 3 twice, and planBlocks gives it only once. Item 2 has a null list, so it has no blocks to
// survey. Stratum 2 has only block 5. The municipal code 3509502 reappears in the expected form
// ids and file names.
FieldPlan plan() {
    return FieldPlan{QStringLiteral("Campinas"),
                     QStringLiteral("SP"),
                     3509502,
                     QStringLiteral("Janeiro de 2012"),
                     {{1,
                       {{1, QStringLiteral("Centro"), QStringLiteral("3  -  7  -  3")},
                        {2, QStringLiteral("Vila Industrial"), QString()}}},
                      {2, {{1, QStringLiteral("Barão Geraldo"), QStringLiteral("5")}}}}};
}

// Returns the message of a KorvaError thrown by `run`; any other exception propagates. The "(no
// error)" sentinel makes QCOMPARE print a readable mismatch when the call unexpectedly succeeds.
QString messageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const KorvaError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are created first, so cases can be written into nested phone-style folders
    // such as instances/<name>/<name>.xml.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // If opening fails, QVERIFY returns from this helper only, but the calling test is already
    // marked failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file of `size` bytes that takes no room on disk.
void writeSparse(const QString& path, qint64 size, const QByteArray& start = {}) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(start);
    // Resizing after the write keeps `start` at the head of the file and pads it to `size` (1 GiB
    // in the tests). Size checks then see a huge file, while anything parsing from the start sees
    // a plausible beginning.
    QVERIFY(f.resize(size));
}

// A good submission for block 7 of item 1 of stratum 1, field by field; a field set to a null
// QString is left out.
using Fields = QList<std::pair<QString, QString>>;
// Fields come in the order a submission carries them: survey id and version taken from plan(),
// agent, date, stratum, item, block, the kCounts count fields, then instanceID. The default id is
// the one the "bom" file and the first CSV row use.
Fields goodFields(const QString& id = QStringLiteral("uuid:00000000-0000-4000-8000-000000000001")) {
    const FieldPlan p = plan();
    Fields f{{"Levantamento", formId(p)}, {"Versao", formVersion(p)}, {"Agente", "Maria"},
             {"Data", "2025-03-10"},      {"Estrato", "1"},           {"Item", "1"},
             {"Quarteirao", "7"}};
    // These values must stay equal to kGood. The refusal texts further down depend on 10 inspected
    // properties, aegypti TB + Outros = 1 + 2 and albopictus TB + Outros = 0 + 1.
    const int counts[kCounts] = {10, 1, 2, 0, 1, 2, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < kCounts; ++i)
        f << std::pair{QString::fromLatin1(kCountFields[i]), QString::number(counts[i])};
    f << std::pair{QStringLiteral("instanceID"), id};
    return f;
}
// The counts a correct read of goodFields() must yield; change it together with the array in
// goodFields.
const BlockCounts kGood{10, 1, 2, 0, 1, 2, 0, 1, 0, 0, 0, 0, 1};

Fields with(Fields f, const QString& name, const QString& value) {
    // Replaces the value of every field with that name; a name not in the list leaves it unchanged
    // rather than adding a field. Passing a null QString makes submissionXml leave the field out.
    for (auto& [n, v] : f)
        if (n == name)
            v = value;
    return f;
}

// As a phone writes it: the form's id and version on the root, the fields in their groups.
QByteArray submissionXml(const Fields& f, const QString& id = {}, const QString& version = {}) {
    QString xml =
        QStringLiteral("<levantamento xmlns:orx=\"http://openrosa.org/xforms\" id=\"%1\" version=\"%2\">")
            .arg(id.isNull() ? formId(plan()) : id, version.isNull() ? formVersion(plan()) : version);
    for (const auto& [name, value] : f) {
        // Null values are skipped entirely, which is how a missing field is produced, as opposed
        // to an empty element for "".
        if (value.isNull())
            continue;
        const QString element = QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
        // instanceID goes under orx:meta in the OpenRosa namespace. Deposito fields are wrapped
        // two groups deep, so a successful read shows fields are found inside groups.
        if (name == QLatin1String("instanceID"))
            xml += QStringLiteral("<orx:meta><orx:instanceID>%1</orx:instanceID></orx:meta>").arg(value);
        else if (name.startsWith(QLatin1String("Deposito")))
            xml += QStringLiteral("<recipientes><x>") + element + QStringLiteral("</x></recipientes>");
        else
            xml += element;
    }
    return (xml + QStringLiteral("</levantamento>")).toUtf8();
}

// An export: Central's (",", groups joined with "-", KEY and FormVersion, CR LF, a byte-order mark)
// or KoBoToolbox's (";", groups joined with "/", _uuid without "uuid:", LF).
QByteArray exportCsv(const QList<Fields>& rows, bool central) {
    // Central uses comma and CR LF; KoBoToolbox uses semicolon and LF.
    const QString sep = central ? QStringLiteral(",") : QStringLiteral(";");
    const QString eol = central ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Only the Imoveis and Deposito counts are placed under the two-level group, so the reader has
    // to match columns whose group prefix uses either joiner.
    const auto column = [central](const QString& name) {
        if (name == QLatin1String("instanceID"))
            return central ? QStringLiteral("meta-instanceID") : QStringLiteral("meta/instanceID");
        if (name.startsWith(QLatin1String("Imoveis")) || name.startsWith(QLatin1String("Deposito")))
            return (central ? QStringLiteral("grupo-sub-") : QStringLiteral("grupo/sub/")) + name;
        return name;
    };
    // Quotes a value containing either separator, a quote or a newline, and doubles inner quotes.
    // For example, Silva, "Zé" followed by a newline becomes "Silva, ""Zé""..." and spans two
    // physical lines.
    const auto quote = [](QString v) {
        return v.contains(u',') || v.contains(u';') || v.contains(u'"') || v.contains(u'\n')
                   ? u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"'
                   : v;
    };
    // KoBoToolbox gives the id in _uuid alone here.
    const auto exported = [central](const QString& name) {
        return central || name != QLatin1String("instanceID");
    };
    // Central's header is SubmissionDate, the 21 exported fields, KEY and FormVersion, 24 columns
    // in all, which is the count the mismatched-row refusal quotes. KoBoToolbox's has 23, since
    // instanceID is not a column.
    QStringList header{central ? QStringLiteral("SubmissionDate") : QStringLiteral("start")};
    // The header comes from the first row's field names, so every row must list the same fields in
    // the same order.
    for (const auto& [name, value] : rows.first())
        if (exported(name))
            header << column(name);
    header << (central ? QStringLiteral("KEY") : QStringLiteral("_uuid"))
           << (central ? QStringLiteral("FormVersion") : QStringLiteral("__version__"));
    QString text = header.join(sep) + eol;
    for (const Fields& row : rows) {
        // Each row starts with a fixed timestamp for the first header column.
        QStringList fields{QStringLiteral("2025-03-10T12:00:00.000Z")};
        QString id;
        for (const auto& [name, value] : row) {
            if (exported(name))
                fields << quote(value);
            if (name == QLatin1String("instanceID"))
                id = value;
        }
        // KEY keeps the "uuid:" prefix; mid(5) drops those five characters for _uuid. The version
        // column always holds the current plan's version, whatever the row's own Versao is.
        fields << (central ? id : id.mid(5)) << formVersion(plan());
        text += fields.join(sep) + eol;
    }
    // Only the Central export starts with the UTF-8 byte-order mark, so the reader must accept
    // files both with and without it.
    return (central ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

QStringList reasons(const Submissions& s) {
    // Formats each refusal as "where: reason", in the order they were refused, matching how the
    // expected lists are written.
    QStringList out;
    for (const Refusal& r : s.refused)
        out << r.where + QStringLiteral(": ") + r.reason;
    return out;
}

} // namespace

class TestFieldForm : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. A comma decimal separator is why sizes read "1024,0 MB" and
    // "1,0 MB" in the expected messages.
    void init() { num::setDecimalSeparator(QLatin1Char(',')); }

    void planBlocksAndErrors() {
        // In list order, each block once; a neighbourhood not to be surveyed offers nothing.
        const QList<PlanBlock> blocks = planBlocks(plan());
        // Three blocks: 3 and 7 from Centro, with the repeated 3 dropped, then 5 from Barão
        // Geraldo. Vila Industrial's null list adds none.
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks[0].key, (BlockKey{1, 1, "3"}));
        QCOMPARE(blocks[1].key, (BlockKey{1, 1, "7"}));
        QCOMPARE(blocks[2].key, (BlockKey{2, 1, "5"}));
        QCOMPARE(blocks[2].neighbourhood, QStringLiteral("Barão Geraldo"));

        // Three broken plans: item 2 of stratum 1 renumbered to item 1, stratum 2 renumbered to 1,
        // and every block list nulled.
        FieldPlan twoItems = plan();
        twoItems.strata[0].neighbourhoods[1].item = 1;
        FieldPlan twoStrata = plan();
        twoStrata.strata[1].stratum = 1;
        FieldPlan nothing = plan();
        for (PlanStratum& s : nothing.strata)
            for (PlanNeighbourhood& n : s.neighbourhoods)
                n.blockList = QString();
        // xform refuses each broken plan with a KorvaError; its exact Portuguese message is
        // compared.
        QCOMPARE(messageOf([&] { xform(twoItems); }),
                 QStringLiteral(
                     "O estrato 1 tem dois bairros com o item 1: dê a cada bairro um item seu na Definição "
                     "de quarteirões antes de gerar o formulário de campo."));
        QCOMPARE(messageOf([&] { xform(twoStrata); }),
                 QStringLiteral(
                     "O estrato 1 aparece duas vezes no plano: o formulário de campo não saberia qual é "
                     "qual."));
        QCOMPARE(messageOf([&] { xform(nothing); }),
                 QStringLiteral(
                     "O plano não tem nenhum quarteirão a trabalhar: calcule os bairros na Definição de "
                     "quarteirões antes de gerar o formulário de campo."));
    }

    // The version follows every change of the plan and nothing else.
    void versionFollowsThePlan() {
        const QString version = formVersion(plan());
        // The version is deterministic: the same plan built twice gives the same value.
        QCOMPARE(formVersion(plan()), version);
        // Ten lowercase hexadecimal characters.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{10}$")).match(version).hasMatch());
        // Each change touches one thing: a block list, a name, an item, a stratum number, giving a
        // null list blocks, the period, or the municipality.
        const std::function<void(FieldPlan&)> changes[] = {
            [](FieldPlan& p) { p.strata[0].neighbourhoods[0].blockList = QStringLiteral("3  -  8"); },
            [](FieldPlan& p) { p.strata[0].neighbourhoods[0].name = QStringLiteral("Centro Velho"); },
            [](FieldPlan& p) { p.strata[1].neighbourhoods[0].item = 2; },
            [](FieldPlan& p) { p.strata[1].stratum = 3; },
            [](FieldPlan& p) { p.strata[0].neighbourhoods[1].blockList = QStringLiteral("1"); },
            [](FieldPlan& p) { p.period = QStringLiteral("Fevereiro de 2012"); },
            [](FieldPlan& p) { p.municipality = QStringLiteral("Valinhos"); },
        };
        QSet<QString> versions{version};
        for (const auto& change : changes) {
            FieldPlan p = plan();
            change(p);
            versions.insert(formVersion(p));
        }
        // Seven changes plus the original give eight distinct versions, so no change collides with
        // another or with the original.
        QCOMPARE(versions.size(), int(std::size(changes)) + 1);
        // A list that only spells the same blocks differently is the same plan.
        FieldPlan respelled = plan();
        // Different spacing around "-" and a trailing space on the municipality still give the
        // original version.
        respelled.strata[0].neighbourhoods[0].blockList = QStringLiteral("3 - 7 - 3");
        respelled.municipality += u' ';
        QCOMPARE(formVersion(respelled), version);
    }

    void namesOfTheFormAndItsFile() {
        FieldPlan p = plan();
        // The id is "korva-", the municipal code and a slug of the period; the file name uses
        // "levantamento-" and ".xml".
        QCOMPARE(formId(p), QStringLiteral("korva-3509502-janeiro-de-2012"));
        QCOMPARE(formFileName(p), QStringLiteral("levantamento-3509502-janeiro-de-2012.xml"));
        // The slug lowercases, strips accents and joins words with single hyphens: " Março/Abril:
        // 2012 " gives "marco-abril-2012".
        p.period = QStringLiteral(" Março/Abril: 2012 ");
        QCOMPARE(formFileName(p), QStringLiteral("levantamento-3509502-marco-abril-2012.xml"));
        // A period with no usable characters falls back to "sem-periodo".
        p.period = QStringLiteral("??");
        QCOMPARE(formId(p), QStringLiteral("korva-3509502-sem-periodo"));
    }

    // Whatever a block or a name holds, the form is well-formed XML, says it as it is, and every
    // block's choice value leads back to it.
    void oddTextsInTheForm() {
        FieldPlan p = plan();
        p.municipality = QStringLiteral("São <Tomé> & \"Príncipe\"");
        // The control character \x01 does not reach the label, which is expected as "Vila <A> &
        // B".
        p.strata[0].neighbourhoods[0].name = QStringLiteral("Vila <A> & B\x01");
        // Blocks are split only on "-", so "12 A" keeps its inner space and "7,5" its comma.
        p.strata[0].neighbourhoods[0].blockList = QStringLiteral("12 A  -  50%  -  7,5  -  á/b  -  'x'");
        const QByteArray form = xform(p);
        QXmlStreamReader r(form);
        QStringList labels;
        QStringList values;
        QString title;
        // Collects the form's title, every label and every choice name from the XML as a phone
        // would parse it.
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("title"))
                title = r.readElementText();
            else if (r.name() == QLatin1String("label"))
                labels << r.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (r.name() == QLatin1String("name"))
                values << r.readElementText();
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        // The title is municipality/state, an en dash, then the period, with markup characters
        // given back literally after XML escaping.
        QCOMPARE(title, QStringLiteral("Levantamento de São <Tomé> & \"Príncipe\"/SP – Janeiro de 2012"));
        QVERIFY(labels.contains(QStringLiteral("Vila <A> & B")));
        // For every odd block, its choice value appears in the form, contains no space or
        // apostrophe, and blockOfChoice maps it back to exactly the block text.
        for (const QString block : {"12 A", "50%", "7,5", "á/b", "'x'"}) {
            const QString value = choiceOfBlock(block);
            QVERIFY2(values.contains(value) && labels.contains(block), qPrintable(block));
            QVERIFY(!value.contains(u' ') && !value.contains(u'\''));
            QCOMPARE(blockOfChoice(value), block);
        }
    }

    // Every refusal of a submission file, each beside a good one in a phone's folder.
    void refusedSubmissionFiles() {
        // Each bad file sits in its own subfolder, beside one good file in "bom", so the read has
        // to walk subfolders and refuse files one by one.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("instances"));
        writeFile(folder + QStringLiteral("/bom/bom.xml"), submissionXml(goodFields()));
        const auto id = [](int n) {
            // Pads n to twelve digits, so each case has its own valid-looking instanceID distinct
            // from the good one.
            return QStringLiteral("uuid:00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0'));
        };
        // Each case gives a folder and file name, the bytes, and the expected reason. A %1 in a
        // reason is replaced below by the current plan version.
        const struct {
            const char* file;
            QByteArray bytes;
            const char* reason;
        } cases[] = {
            {"outro-levantamento",
             submissionXml(goodFields(id(2)), QStringLiteral("korva-3509502-marco-de-2012")),
             "formulário de outro levantamento ('korva-3509502-marco-de-2012'; o deste é "
             "korva-3509502-janeiro-de-2012)"},
            {"outra-versao", submissionXml(goodFields(id(3)), QString(), QStringLiteral("0123456789")),
             "formulário de outra versão do plano (versão '0123456789'; a do plano atual é %1): os "
             "quarteirões "
             "podem ter mudado"},
            {"fora-do-plano", submissionXml(with(with(goodFields(id(4)), "Estrato", "2"), "Quarteirao", "7")),
             "o quarteirão '7' do bairro de item '1' do estrato '2' não está no plano"},
            {"nao-levantar", submissionXml(with(with(goodFields(id(5)), "Item", "2"), "Quarteirao", "1")),
             "o quarteirão '1' do bairro de item '2' do estrato '1' não está no plano"},
            {"contagens",
             submissionXml(
                 with(with(with(with(goodFields(id(6)), "DepositoAegA1", ""), "DepositoAegB", QString()),
                           "DepositoAegC", "2,5"),
                      "DepositoAegE", "-1")),
             "Recipientes do tipo A1 com Ae. aegypti em branco; Recipientes do tipo B com Ae. aegypti em "
             "branco; "
             "Recipientes do tipo C com Ae. aegypti não é um número inteiro: '2,5'; Recipientes do tipo E "
             "com Ae. "
             "aegypti negativo (-1)"},
            {"grande", submissionXml(with(goodFields(id(7)), "DepositoAlbTotal", "2147483648")),
             "Recipientes com Ae. albopictus acima de 2147483647 (2147483648)"},
            {"positivos",
             submissionXml(with(with(goodFields(id(8)), "ImoveisComAlbTB", "5"), "ImoveisComAlbOutros", "6")),
             "imóveis com Ae. albopictus (TB + Outros = 11) acima dos inspecionados (10)"},
            {"data", submissionXml(with(goodFields(id(9)), "Data", "10/03/2025")),
             "data inválida: '10/03/2025'"},
            {"sem-id", submissionXml(with(goodFields(), "instanceID", QString())),
             "submissão sem identificador (instanceID)"},
            {"quebrado", submissionXml(goodFields(id(10))).chopped(20), "arquivo XML com defeito (linha 1)"},
            {"outro-formulario", "<data id=\"outro\"><a>1</a></data>",
             "não é uma submissão do formulário de campo do Korva (formulário 'outro')"},
            {"formulario", xform(plan()), "não é uma submissão do formulário de campo do Korva"},
        };
        for (const auto& c : cases)
            writeFile(QStringLiteral("%1/%2/%2.xml").arg(folder, QLatin1String(c.file)), c.bytes);
        // A non-.xml file in the folder is ignored: it appears neither as a candidate nor as a
        // refusal.
        writeFile(folder + QStringLiteral("/nao-e-xml.txt"), "qualquer coisa");
        // A 1 GiB .xml is refused for its size, reported as 1024,0 MB against a 1,0 MB limit.
        writeSparse(folder + QStringLiteral("/enorme.xml"), qint64(1) << 30);

        const Submissions read = readSubmissions(folder, plan());
        // Only the file in "bom" survives.
        QCOMPARE(read.candidates.size(), 1);
        const Candidate& good = read.candidates[0];
        QCOMPARE(good.row.key, (BlockKey{1, 1, "7"}));
        QCOMPARE(good.row.counts, kGood);
        // Locations are relative to the parent of the folder that was read, so they start with
        // "instances/".
        QCOMPARE(good.where, QStringLiteral("instances/bom/bom.xml"));
        // origem joins the location, the submission id and the ISO date.
        QCOMPARE(good.row.origem,
                 QStringLiteral("instances/bom/bom.xml, submissão uuid:00000000-0000-4000-8000-000000000001, "
                                "2025-03-10"));
        QVERIFY(!good.verifique);

        QStringList expected{
            QStringLiteral("instances/enorme.xml: arquivo de 1024,0 MB, grande demais para uma "
                           "submissão (no máximo 1,0 MB)")};
        for (const auto& c : cases)
            expected << QStringLiteral("instances/%1/%1.xml: %2")
                            .arg(QLatin1String(c.file), QString::fromUtf8(c.reason).replace(
                                                            QStringLiteral("%1"), formVersion(plan())));
        // Both lists are sorted, since the order in which files are walked is not fixed here.
        expected.sort();
        QStringList actual = reasons(read);
        actual.sort();
        QCOMPARE(actual, expected);
    }

    // A path with no submission of the form at all says so, and reads nothing.
    void pathsWithoutSubmissions() {
        // Five paths: a folder without .xml files, a folder of non-submissions, a single oversized
        // file, a .txt file and a path that does not exist.
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("vazia"));
        QDir().mkpath(empty + QStringLiteral("/sub"));
        writeFile(empty + QStringLiteral("/sub/foto.jpg"), "jpeg");
        const QString forms = dir.filePath(QStringLiteral("formularios"));
        writeFile(forms + QStringLiteral("/a.xml"), xform(plan()));
        // The upper-case ".XML" extension still counts, which is why the message says 2 files.
        writeFile(forms + QStringLiteral("/b.XML"), "<html/>");
        const QString huge = dir.filePath(QStringLiteral("enorme.xml"));
        // Although its start looks like a submission of this survey, the size limit rejects the
        // file given directly.
        writeSparse(huge, qint64(1) << 30, "<levantamento id=\"korva-3509502-janeiro-de-2012\">");
        const QString text = dir.filePath(QStringLiteral("notas.txt"));
        writeFile(text, "x");
        // Messages for whole paths use the platform's native separators, so the expected texts are
        // built from this.
        const QString native = QDir::toNativeSeparators(dir.path());

        QCOMPARE(messageOf([&] { readSubmissions(empty, plan()); }),
                 QStringLiteral("A pasta %1/vazia não tem nenhum arquivo .xml de submissão.").arg(native));
        QCOMPARE(
            messageOf([&] { readSubmissions(forms, plan()); }),
            QStringLiteral("Nenhum dos 2 arquivos .xml de formularios pode ser importado (formularios/a.xml: "
                           "não é uma submissão do formulário de campo do Korva)."));
        QCOMPARE(
            messageOf([&] { readSubmissions(huge, plan()); }),
            QStringLiteral("O arquivo enorme.xml não pode ser importado: arquivo de 1024,0 MB, grande demais "
                           "para uma submissão (no máximo 1,0 MB)."));
        QCOMPARE(messageOf([&] { readSubmissions(text, plan()); }),
                 QStringLiteral("%1/notas.txt não é uma pasta de submissões nem um arquivo .csv ou .xml.")
                     .arg(native));
        QCOMPARE(messageOf([&] { readSubmissions(dir.filePath(QStringLiteral("nada")), plan()); }),
                 QStringLiteral("%1/nada não existe.").arg(native));
    }

    // The exports of ODK Central and of KoBoToolbox give the same candidates; a bad row is refused
    // on its own.
    void csvExports() {
        // The second row moves to block 3 and gets an agent with a comma, quotes and a newline,
        // testing that quoted fields survive both formats.
        const Fields second = with(
            with(goodFields(QStringLiteral("uuid:00000000-0000-4000-8000-000000000002")), "Quarteirao", "3"),
            "Agente", "Silva, \"Zé\"\nsegunda linha");
        // Aegypti TB 12 + Outros 2 = 14, more than the 10 inspected, so only this row is refused.
        const Fields bad = with(goodFields(QStringLiteral("uuid:00000000-0000-4000-8000-000000000003")),
                                "ImoveisComAegTB", "12");
        QTemporaryDir dir;
        for (const bool central : {true, false}) {
            const QString file =
                dir.filePath(central ? QStringLiteral("central.csv") : QStringLiteral("kobo.csv"));
            writeFile(file, exportCsv({goodFields(), second, bad}, central));
            const Submissions read = readSubmissions(file, plan());
            QCOMPARE(read.candidates.size(), 2);
            QCOMPARE(read.candidates[0].row.key, (BlockKey{1, 1, "7"}));
            QCOMPARE(read.candidates[0].row.counts, kGood);
            // For KoBoToolbox, the id is given back with its "uuid:" prefix even though _uuid
            // lacks it.
            QCOMPARE(read.candidates[0].instanceId,
                     QStringLiteral("uuid:00000000-0000-4000-8000-000000000001"));
            QCOMPARE(read.candidates[0].where, QFileInfo(file).fileName() + QStringLiteral(", linha 2"));
            QCOMPARE(read.candidates[1].row.key, (BlockKey{1, 1, "3"}));
            QCOMPARE(read.candidates[1].agent, QStringLiteral("Silva, \"Zé\"\nsegunda linha"));
            QCOMPARE(reasons(read),
                     QStringList{QFileInfo(file).fileName() +
                                 QStringLiteral(", linha 5: imóveis com Ae. aegypti (TB + Outros = 14) "
                                                "acima dos inspecionados (10)")});
        }

        // Rows that do not fit the header, or are not UTF-8, are refused; blank lines are skipped.
        QByteArray text = exportCsv({goodFields()}, true);
        // Takes the data line of a one-row Central export. Splitting on '\n' leaves its trailing
        // '\r'.
        QByteArray latin1 =
            exportCsv({with(goodFields(QStringLiteral("uuid:4")), "Agente", "JoXX")}, true).split('\n').at(1);
        text += "\r\n1,2,3\r\n" + latin1.replace("JoXX", "Jo\xC3") + "\n";
        const QString file = dir.filePath(QStringLiteral("linhas.csv"));
        writeFile(file, text);
        const Submissions read = readSubmissions(file, plan());
        // The empty line is skipped and only the first row is accepted.
        QCOMPARE(read.candidates.size(), 1);
        QCOMPARE(reasons(read),
                 (QStringList{QStringLiteral("linhas.csv, linha 4: linha com 3 campos; o cabeçalho tem 24"),
                              QStringLiteral("linhas.csv, linha 5: linha com texto que não está em UTF-8")}));
    }

    void csvFilesThatAreNotExports() {
        QTemporaryDir dir;
        // Writes the bytes under `name` in the temporary folder and returns the read's error
        // message.
        const auto message = [&dir](const char* name, const QByteArray& bytes) {
            const QString file = dir.filePath(QLatin1String(name));
            writeFile(file, bytes);
            return messageOf([&] { readSubmissions(file, plan()); });
        };
        const QString notExport =
            QStringLiteral("O arquivo %1 não é uma exportação em CSV do formulário de campo: ");
        QCOMPARE(message("vazio.csv", ""), notExport.arg("vazio.csv") + QStringLiteral("está vazio."));
        // A foreign CSV lists every required column it lacks, in a fixed order. Estrato is present
        // here, so it is not in the list.
        QCOMPARE(message("outro.csv", "Estrato;IIPaeg;IBaeg\r\n1;3,3;4,1\r\n"),
                 notExport.arg("outro.csv") +
                     QStringLiteral(
                         "faltam as colunas Levantamento, Versao, Item, Quarteirao, Agente, Data, "
                         "ImoveisInspecionados, ImoveisComAegTB, ImoveisComAegOutros, ImoveisComAlbTB, "
                         "ImoveisComAlbOutros, DepositoAegA1, DepositoAegA2, DepositoAegB, DepositoAegC, "
                         "DepositoAegD1, DepositoAegD2, DepositoAegE, DepositoAlbTotal, KEY."));
        // "a-Estrato" matches Estrato once the group prefix is removed, so the file has Estrato
        // twice.
        QByteArray twice = exportCsv({goodFields()}, true);
        twice.replace("SubmissionDate", "a-Estrato");
        QCOMPARE(message("duas.csv", twice),
                 notExport.arg("duas.csv") + QStringLiteral("a coluna Estrato aparece mais de uma vez."));
        QByteArray open = exportCsv({goodFields()}, true);
        open.replace(",Maria,", ",\"Maria,");
        QCOMPARE(message("aspas.csv", open),
                 QStringLiteral(
                     "O arquivo aspas.csv termina dentro de um campo entre aspas (aberto na linha 2)."));

        const QString huge = dir.filePath(QStringLiteral("enorme.csv"));
        writeSparse(huge, qint64(1) << 30);
        QCOMPARE(messageOf([&] { readSubmissions(huge, plan()); }),
                 QStringLiteral(
                     "A linha 1 do arquivo enorme.csv passa de 64 KB: não é uma exportação do formulário "
                     "de campo."));
        const QString tail = dir.filePath(QStringLiteral("cauda.csv"));
        writeSparse(tail, qint64(1) << 30, exportCsv({goodFields()}, true));
        QCOMPARE(messageOf([&] { readSubmissions(tail, plan()); }),
                 QStringLiteral(
                     "A linha 3 do arquivo cauda.csv passa de 64 KB: não é uma exportação do formulário "
                     "de campo."));
    }

    // What an import does to the rows stored, and that doing it again changes nothing.
    void review() {
        // Every candidate is for stratum 1, item 1, with kGood counts except the inspected number.
        // Its origem is built from its file, id and date, as in a real read.
        const auto candidate = [](const char* block, const char* date, int id, int inspected = 10) {
            Candidate c;
            c.row.key = {1, 1, QString::fromLatin1(block)};
            c.row.counts = kGood;
            c.row.counts[Inspected] = inspected;
            c.date = QDate::fromString(QLatin1String(date), Qt::ISODate);
            c.instanceId = QStringLiteral("uuid:%1").arg(id);
            c.where = QStringLiteral("f%1.xml").arg(id);
            c.row.origem = origemOf(c.where, c.instanceId, c.date);
            return c;
        };
        const auto stored = [](const char* block, int inspected, const QString& origem) {
            BlockRow row{{1, 1, QString::fromLatin1(block)}, kGood, origem};
            row.counts[Inspected] = inspected;
            return row;
        };
        const QList<BlockRow> before{
            stored("A", 5, QStringLiteral("digitado")),
            stored("B", 6, origemOf(QStringLiteral("antes.xml"), QStringLiteral("uuid:90"), {2025, 3, 10})),
            stored("C", 7, origemOf(QStringLiteral("antes.xml"), QStringLiteral("uuid:91"), {2025, 3, 12})),
            stored("I", 8, origemOf(QStringLiteral("antes.xml"), QStringLiteral("uuid:92"), {2025, 3, 12}))};
        Submissions read;
        read.refused << Refusal{QStringLiteral("quebrado.xml"),
                                {},
                                std::nullopt,
                                QStringLiteral("arquivo XML com defeito (linha 1)")};
        read.candidates = {candidate("D", "2025-03-11", 1),      candidate("A", "2025-03-11", 2, 11),
                           candidate("B", "2025-03-11", 3, 12),  candidate("C", "2025-03-11", 4),
                           candidate("I", "2025-03-12", 92, 8),  candidate("E", "2025-03-11", 91),
                           candidate("D", "2025-03-11", 1),      candidate("F", "2025-03-10", 5),
                           candidate("F", "2025-03-11", 6, 13),  candidate("G", "2025-03-11", 7),
                           candidate("G", "2025-03-11", 8),      candidate("H", "2025-03-11", 9),
                           candidate("H", "2025-03-11", 10, 14), candidate("I", "2025-03-12", 11, 15)};

        const ImportReview r = reviewImport(read, before);
        // Candidates give their block. Replacements and unchanged entries give block>stored
        // inspected count, which shows what was replaced.
        const auto blocks = [](const auto& list) {
            QStringList out;
            for (const auto& e : list) {
                if constexpr (std::is_same_v<std::decay_t<decltype(e)>, Candidate>)
                    out << e.row.key.block;
                else
                    out << e.submission.row.key.block + u'>' + QString::number(e.stored.counts[Inspected]);
            }
            return out;
        };
        QCOMPARE(blocks(r.added), (QStringList{"D", "F", "G"}));
        // The F kept is the 11 March one, with 13 inspected.
        QCOMPARE(r.added[1].row.counts[Inspected], 13);
        QCOMPARE(blocks(r.replaced), (QStringList{"A>5", "B>6"}));
        QCOMPARE(r.replaced[0].submission.row.counts[Inspected], 11);
        QCOMPARE(blocks(r.unchanged), QStringList{"I>8"});
        QStringList refused;
        for (const Refusal& x : r.refused)
            refused << x.where + QStringLiteral(": ") + x.reason;
        // The read's own refusals come first; the rest are compared in the order reviewImport
        // gives them.
        QCOMPARE(
            refused,
            (QStringList{
                "quebrado.xml: arquivo XML com defeito (linha 1)",
                "f91.xml: submissão já importada para o quarteirão C do item 1 do estrato 1 (antes.xml, "
                "submissão uuid:91, 2025-03-12)",
                "f1.xml: submissão repetida: o mesmo identificador veio em f1.xml",
                "f4.xml: o quarteirão já tem resultado de 12/03/2025 (antes.xml, submissão uuid:91, "
                "2025-03-12)",
                "f5.xml: há submissão posterior do mesmo quarteirão (f6.xml, de 11/03/2025)",
                "f8.xml: os mesmos números de f7.xml para o mesmo quarteirão e dia",
                "f9.xml: 2 submissões de 11/03/2025 com números diferentes para este quarteirão (f9.xml; "
                "f10.xml): importe só a que vale",
                "f10.xml: 2 submissões de 11/03/2025 com números diferentes para este quarteirão (f9.xml; "
                "f10.xml): importe só a que vale",
                "f11.xml: o quarteirão já tem resultado de 12/03/2025 (antes.xml, submissão uuid:92, "
                "2025-03-12)"}));

        // Stored as the review says, the same submissions change nothing.
        QList<BlockRow> after = before;
        // Applies the review as a caller would: replacements overwrite the row with the same key,
        // and additions are appended.
        for (const Replacement& x : r.replaced)
            for (BlockRow& row : after)
                if (row.key == x.stored.key)
                    row = x.submission.row;
        for (const Candidate& c : r.added)
            after << c.row;
        const ImportReview again = reviewImport(read, after);
        QVERIFY(again.changesNothing());
        // D, A, B, I, F and G now match stored rows, so six are unchanged and nothing is added or
        // replaced.
        QCOMPARE(again.unchanged.size(), 6);

        // The review as a CSV: one line per submission, the counts brought and those replaced.
        const auto lines = csv::parse(reviewCsv(r));
        QVERIFY(lines);
        // One header line, 3 added, 2 replaced, 9 refused and 1 already imported.
        QCOMPARE(lines->size(), 1 + 3 + 2 + 9 + 1);
        const QStringList& header = lines->first();
        QCOMPARE(header.mid(0, 10), (QStringList{"Acao", "Estrato", "Item", "Quarteirao", "Data", "Agente",
                                                 "Submissao", "Arquivo", "Motivo", "Critica"}));
        // Ten descriptive columns, the kCounts counts brought, the same counts prefixed "Anterior"
        // for the stored row, and a final column with the stored origem.
        QCOMPARE(header.size(), 10 + 2 * kCounts + 1);
        const QStringList& replaced = lines->at(4);
        QCOMPARE(replaced.mid(0, 9),
                 (QStringList{"Substituir", "1", "1", "A", "11/03/2025", "", "uuid:2", "f2.xml", ""}));
        QCOMPARE(replaced[header.indexOf("ImoveisInspecionados")], QStringLiteral("11"));
        QCOMPARE(replaced[header.indexOf("AnteriorImoveisInspecionados")], QStringLiteral("5"));
        QCOMPARE(replaced.last(), QStringLiteral("digitado"));
        // The first refusal carries no block or date, only its location and reason.
        QCOMPARE(lines->at(6).mid(0, 9), (QStringList{"Recusar", "", "", "", "", "", "", "quebrado.xml",
                                                      "arquivo XML com defeito (linha 1)"}));
        QCOMPARE(lines->last().first(), QStringLiteral("Já importada"));
    }

    void origem() {
        // The location is 205 characters long, so origemOf has to shorten it.
        const QString where = QStringLiteral("a/").repeated(100) + QStringLiteral("f.xml");
        const QString o = origemOf(where, QStringLiteral("uuid:1"), {2025, 3, 10});
        // The front of the location gives way to an ellipsis, keeping its tail, the id and the
        // date, and the whole stays under 160 characters.
        QVERIFY(o.size() < 160);
        QVERIFY(o.startsWith(u'…') && o.contains(QStringLiteral("a/f.xml, submissão uuid:1, 2025-03-10")));
        QCOMPARE(importedFrom(o)->instanceId, QStringLiteral("uuid:1"));
        QCOMPARE(importedFrom(o)->date, QDate(2025, 3, 10));
        // A typed origin holds no submission.
        QVERIFY(!importedFrom(QStringLiteral("digitado")));
        // Typed over an imported row, the row still tells which submission it came from.
        const QString corrected = results::typedOrigin(o);
        // Typing over an imported row keeps the imported origin after "digitado sobre", so the
        // submission can still be recovered.
        QVERIFY(corrected.startsWith(QStringLiteral("digitado sobre …")));
        QCOMPARE(importedFrom(corrected)->instanceId, QStringLiteral("uuid:1"));
        // Typing again leaves a corrected origin as it is; a plain or null origin becomes
        // "digitado".
        QCOMPARE(results::typedOrigin(corrected), corrected);
        QCOMPARE(results::typedOrigin(QStringLiteral("digitado")), QStringLiteral("digitado"));
        QCOMPARE(results::typedOrigin(QString()), QStringLiteral("digitado"));
        // An impossible date such as 30 February makes the origin unreadable as an import.
        QVERIFY(!importedFrom(QStringLiteral("x, submissão uuid:1, 2025-02-30")));
    }
};

// The tests need no GUI, so they run under a core application only.
QTEST_GUILESS_MAIN(TestFieldForm)
#include "tst_fieldform.moc"
