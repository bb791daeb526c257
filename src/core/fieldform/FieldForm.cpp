/*
 * Builds the field form of a plan as XForm XML, along with its id, version and file name.
 * planBlocks turns the plan into the list of blocks offered, and rejects repeated strata or items.
 * FormWriter writes the whole document in one pass into a byte buffer: the model (main instance,
 * choice lists, binds) inside the head, then the body of questions. versionOf runs a writer with
 * an empty version and hashes its output, and xform runs one again with that hash. The element
 * names written by mainInstance, the paths built by countPath and the refs of the body must agree;
 * all three derive from kRoot and the count fields.
 */
#include "core/fieldform/FieldForm.h"

#include "core/numbers/KorvaError.h"
#include "core/sampling/BlockSelection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QXmlStreamWriter>

namespace korva::fieldform {

namespace {

// The root's path; the main instance's root element takes its name from it without the leading
// slash.
constexpr char kRoot[] = "/levantamento";
// The container types, as the results grid heads their columns.
constexpr std::array<const char*, kAegContainerTypes> kTypeNames{"A1", "A2", "B", "C", "D1", "D2", "E"};

// An absolute path in the main instance: path("visita/Agente") gives
// "/levantamento/visita/Agente".
QString path(const QString& tail) {
    return QLatin1String(kRoot) + QLatin1Char('/') + tail;
}

// A text for a file name or a form id: letters without their accents, lower case, digits, and a
// hyphen for every run of anything else.
QString safeName(const QString& text) {
    // NFKD splits an accented letter into its base and a non-spacing mark, and the mark is
    // dropped, so "Ciclo Único 2" gives "ciclo-unico-2". A hyphen is added only after some output,
    // so leading separators vanish, and each run of them becomes a single hyphen.
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar lower = c.toLower();
        if ((lower >= u'a' && lower <= u'z') || (lower >= u'0' && lower <= u'9'))
            out += lower;
        else if (!out.isEmpty() && !out.endsWith(u'-'))
            out += u'-';
    }
    // A trailing separator leaves a hyphen, which is removed here. A text with no letter or digit
    // ends empty and takes the fixed name, so the id and the file name never have an empty part.
    while (out.endsWith(u'-'))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("sem-periodo") : out;
}

// A text as XML 1.0 can carry it: control characters other than tab and line breaks dropped.
QString xmlSafe(const QString& text) {
    // Characters from U+0020 up are kept except the noncharacters U+FFFE and U+FFFF, which XML 1.0
    // does not allow; below U+0020 only tab, line feed and carriage return pass.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
    return out;
}

// A neighbourhood without a name is shown by its item number, e.g. "Item 3".
QString neighbourhoodLabel(const PlanNeighbourhood& n) {
    const QString name = n.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Item %1").arg(n.item) : name;
}

// Writes one complete XForm document into out_. It holds references to the plan and the block
// list, so both must outlive the writer. write() appends to out_, so each writer serves a single
// call.
class FormWriter {
public:
    FormWriter(const FieldPlan& plan, const QList<PlanBlock>& blocks, const QString& version)
        : plan_(plan), blocks_(blocks), version_(version) {
        // Formatting is fixed here, so the same plan always yields the same bytes and so the same
        // version hash.
        w_.setAutoFormatting(true);
        w_.setAutoFormattingIndent(2);
    }

    // The title and the model go inside h:head, the questions in h:body; the namespace
    // declarations on the root cover the h:, jr:, orx: and odk: prefixes used below.
    QByteArray write() {
        w_.writeStartDocument();
        w_.writeStartElement(QStringLiteral("h:html"));
        w_.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2002/xforms"));
        w_.writeAttribute(QStringLiteral("xmlns:h"), QStringLiteral("http://www.w3.org/1999/xhtml"));
        w_.writeAttribute(QStringLiteral("xmlns:jr"), QStringLiteral("http://openrosa.org/javarosa"));
        w_.writeAttribute(QStringLiteral("xmlns:orx"), QStringLiteral("http://openrosa.org/xforms"));
        w_.writeAttribute(QStringLiteral("xmlns:odk"), QStringLiteral("http://www.opendatakit.org/xforms"));
        w_.writeStartElement(QStringLiteral("h:head"));
        w_.writeTextElement(
            QStringLiteral("h:title"),
            xmlSafe(QStringLiteral("Levantamento de %1/%2 – %3")
                        .arg(plan_.municipality.trimmed(), plan_.state.trimmed(), plan_.period.trimmed())));
        model();
        w_.writeEndElement(); // h:head
        body();
        w_.writeEndElement(); // h:html
        w_.writeEndDocument();
        return out_;
    }

private:
    // The main instance comes first because XForms takes the first instance as the one the form
    // fills; the choice lists and the binds follow it.
    void model() {
        w_.writeStartElement(QStringLiteral("model"));
        w_.writeAttribute(QStringLiteral("odk:xforms-version"), QStringLiteral("1.0.0"));
        mainInstance();
        secondaryInstances();
        binds();
        w_.writeEndElement();
    }

    void mainInstance() {
        const auto empty = [this](const char* name) { w_.writeEmptyElement(QLatin1String(name)); };
        // Writes the empty count elements kCountFields[from] through kCountFields[to], both ends
        // included.
        const auto counts = [&](int from, int to) {
            for (int i = from; i <= to; ++i)
                empty(kCountFields[i]);
        };
        w_.writeStartElement(QStringLiteral("instance"));
        // kRoot + 1 skips the leading slash of "/levantamento", so this element is the one every
        // path() points into.
        w_.writeStartElement(QLatin1String(kRoot + 1));
        // The form id and version stand on the root as attributes; versionOf passes an empty
        // version here.
        w_.writeAttribute(QStringLiteral("id"), formId(plan_));
        w_.writeAttribute(QStringLiteral("version"), version_);
        empty(kSurveyField);
        empty(kVersionField);
        w_.writeStartElement(QStringLiteral("visita"));
        empty(kAgentField);
        empty(kDateField);
        w_.writeEndElement();
        w_.writeStartElement(QStringLiteral("local"));
        empty(kStratumField);
        empty(kItemField);
        empty(kBlockField);
        w_.writeEndElement();
        w_.writeStartElement(QStringLiteral("imoveis"));
        // The groups follow the Count order: Inspected alone, then each species' TB and Outros.
        // countPath and body rely on this order.
        counts(Inspected, Inspected);
        w_.writeStartElement(QStringLiteral("aegypti"));
        counts(AegTB, AegOutros);
        w_.writeEndElement();
        w_.writeStartElement(QStringLiteral("albopictus"));
        counts(AlbTB, AlbOutros);
        w_.writeEndElement();
        w_.writeEndElement(); // imoveis
        w_.writeStartElement(QStringLiteral("recipientes"));
        w_.writeStartElement(QStringLiteral("aegypti"));
        counts(AegA1, AegA1 + kAegContainerTypes - 1);
        // verifique holds no count: it is the node of the plausibility warning that is bound and
        // shown below.
        empty("verifique");
        w_.writeEndElement();
        w_.writeStartElement(QStringLiteral("albopictus"));
        counts(AlbContainers, AlbContainers);
        w_.writeEndElement();
        w_.writeEndElement(); // recipientes
        w_.writeStartElement(QStringLiteral("orx:meta"));
        w_.writeEmptyElement(QStringLiteral("orx:instanceID"));
        w_.writeEndElement();
        w_.writeEndElement(); // root
        w_.writeEndElement(); // instance
    }

    // One choice of a list: name is the value stored, label the text shown, and each key becomes a
    // child element that the body's itemset filters test.
    void item(const QString& value, const QString& label,
              const QList<std::pair<const char*, QString>>& keys) {
        w_.writeStartElement(QStringLiteral("item"));
        w_.writeTextElement(QStringLiteral("name"), value);
        w_.writeTextElement(QStringLiteral("label"), xmlSafe(label));
        for (const auto& [name, text] : keys)
            w_.writeTextElement(QLatin1String(name), text);
        w_.writeEndElement();
    }

    void secondaryInstances() {
        const auto open = [this](const char* id) {
            w_.writeStartElement(QStringLiteral("instance"));
            w_.writeAttribute(QStringLiteral("id"), QLatin1String(id));
            w_.writeStartElement(QStringLiteral("root"));
        };
        const auto close = [this] {
            w_.writeEndElement();
            w_.writeEndElement();
        };
        // Strata and neighbourhoods in the order their first block comes.
        QList<int> strata;
        // Neighbourhoods are keyed by stratum and item together, because an item number may recur
        // in another stratum; names keeps the label of the first block, which all blocks of a
        // neighbourhood share.
        QList<std::pair<int, int>> neighbourhoods;
        QHash<std::pair<int, int>, QString> names;
        for (const PlanBlock& b : blocks_) {
            if (!strata.contains(b.key.stratum))
                strata << b.key.stratum;
            const std::pair<int, int> n{b.key.stratum, b.key.item};
            if (!names.contains(n)) {
                neighbourhoods << n;
                names.insert(n, b.neighbourhood);
            }
        }
        open("estratos");
        for (int s : strata)
            item(QString::number(s), QStringLiteral("Estrato %1").arg(s), {});
        close();
        open("bairros");
        for (const auto& n : neighbourhoods) {
            // A name that two neighbourhoods of the stratum share says which item each is.
            QString label = names.value(n);
            // Example: items 2 and 5 of stratum 1, both named Centro, become "Centro (item 2)" and
            // "Centro (item 5)", while a Centro in another stratum keeps its bare name.
            for (const auto& other : neighbourhoods)
                if (other != n && other.first == n.first && names.value(other) == label) {
                    label += QStringLiteral(" (item %1)").arg(n.second);
                    break;
                }
            item(QString::number(n.second), label, {{"estrato", QString::number(n.first)}});
        }
        close();
        open("quarteiroes");
        // Each block is offered with its encoded value and its own text as label, tagged with
        // stratum and item so the body can filter it by the two earlier choices.
        for (const PlanBlock& b : blocks_)
            item(choiceOfBlock(b.key.block), b.key.block,
                 {{"estrato", QString::number(b.key.stratum)}, {"bairro", QString::number(b.key.item)}});
        close();
    }

    // The attributes must follow writeEmptyElement directly, before anything else is written, for
    // the writer to put them on that element.
    void bind(const QString& nodeset, const QList<std::pair<QString, QString>>& attributes) {
        w_.writeEmptyElement(QStringLiteral("bind"));
        w_.writeAttribute(QStringLiteral("nodeset"), nodeset);
        for (const auto& [name, value] : attributes)
            w_.writeAttribute(name, value);
    }

    void binds() {
        const QString required = QStringLiteral("true()");
        const QString requiredMsg = QStringLiteral("Campo obrigatório.");
        // A read-only field that calculate sets to a quoted XPath string literal. The form id and
        // the hex version hold no quote, so no escaping is needed.
        const auto fixedText = [this](const char* field, const QString& text) {
            bind(path(QLatin1String(field)), {{QStringLiteral("type"), QStringLiteral("string")},
                                              {QStringLiteral("readonly"), QStringLiteral("true()")},
                                              {QStringLiteral("calculate"), u'\'' + text + u'\''}});
        };
        fixedText(kSurveyField, formId(plan_));
        fixedText(kVersionField, version_);
        const auto answer = [&](const QString& at, const char* type) {
            bind(at, {{QStringLiteral("type"), QLatin1String(type)},
                      {QStringLiteral("required"), required},
                      {QStringLiteral("jr:requiredMsg"), requiredMsg}});
        };
        answer(path(QStringLiteral("visita/%1").arg(QLatin1String(kAgentField))), "string");
        // The date is preloaded with the day the form is opened, yet it stays required and can
        // still be edited.
        bind(path(QStringLiteral("visita/%1").arg(QLatin1String(kDateField))),
             {{QStringLiteral("type"), QStringLiteral("date")},
              {QStringLiteral("required"), required},
              {QStringLiteral("jr:requiredMsg"), requiredMsg},
              {QStringLiteral("jr:preload"), QStringLiteral("date")},
              {QStringLiteral("jr:preloadParams"), QStringLiteral("today")}});
        for (const char* field : {kStratumField, kItemField, kBlockField})
            answer(path(QStringLiteral("local/%1").arg(QLatin1String(field))), "string");

        for (int i = 0; i < kCounts; ++i) {
            // An int of XForms has 32 bits, as the columns have: the type bounds the counts above.
            QString constraint = QStringLiteral(". >= 0");
            QString message = QStringLiteral("Digite um número inteiro, 0 ou mais.");
            // Only the four building counts get the sum check: TB and Outros of one species
            // together may not exceed Insp. For example, Insp. 10, TB 4, Outros 7 gives 11 > 10
            // and is refused. coalesce counts a blank field as 0, so the check holds while the
            // other field is still empty. tb + 1 is the Outros count because the enum keeps each
            // TB and Outros adjacent.
            if (i >= AegTB && i <= AlbOutros) {
                const bool aeg = i <= AegOutros;
                const int tb = aeg ? AegTB : AlbTB;
                constraint += QStringLiteral(" and coalesce(%1, 0) + coalesce(%2, 0) <= %3")
                                  .arg(countPath(tb), countPath(tb + 1), countPath(Inspected));
                message = QStringLiteral("Imóveis com %1: TB + Outros deve ficar entre 0 e Insp. (os imóveis "
                                         "inspecionados).")
                              .arg(aeg ? QStringLiteral("Ae. aegypti") : QStringLiteral("Ae. albopictus"));
            }
            bind(countPath(i), {{QStringLiteral("type"), QStringLiteral("int")},
                                {QStringLiteral("required"), required},
                                {QStringLiteral("jr:requiredMsg"), requiredMsg},
                                {QStringLiteral("constraint"), constraint},
                                {QStringLiteral("jr:constraintMsg"), message}});
        }
        // The warning is relevant, and so shown, only when the aegypti containers add up to fewer
        // than the aegypti buildings; being read-only, it takes no answer.
        bind(path(QStringLiteral("recipientes/aegypti/verifique")),
             {{QStringLiteral("type"), QStringLiteral("string")},
              {QStringLiteral("readonly"), QStringLiteral("true()")},
              {QStringLiteral("relevant"), QStringLiteral("%1 < %2").arg(aegContainers(), aegBuildings())}});
        // Each submission gets a unique id, preloaded into the meta block.
        bind(path(QStringLiteral("orx:meta/orx:instanceID")),
             {{QStringLiteral("type"), QStringLiteral("string")},
              {QStringLiteral("readonly"), QStringLiteral("true()")},
              {QStringLiteral("jr:preload"), QStringLiteral("uid")}});
    }

    // Maps a count to its group by the ranges of the Count enum, so the enum's order decides each
    // path: AlbTB falls in imoveis/albopictus and AegA1 + 2 in recipientes/aegypti.
    static QString countPath(int i) {
        const QString field = QLatin1String(kCountFields[i]);
        if (i == Inspected)
            return path(QStringLiteral("imoveis/") + field);
        if (i <= AegOutros)
            return path(QStringLiteral("imoveis/aegypti/") + field);
        if (i <= AlbOutros)
            return path(QStringLiteral("imoveis/albopictus/") + field);
        if (i < AlbContainers)
            return path(QStringLiteral("recipientes/aegypti/") + field);
        return path(QStringLiteral("recipientes/albopictus/") + field);
    }
    // The XPath sum of the seven aegypti container counts, used both by the warning's relevance
    // and by its live output.
    static QString aegContainers() {
        QStringList terms;
        for (int i = AegA1; i < AegA1 + kAegContainerTypes; ++i)
            terms << countPath(i);
        return terms.join(QStringLiteral(" + "));
    }
    static QString aegBuildings() { return countPath(AegTB) + QStringLiteral(" + ") + countPath(AegOutros); }

    void label(const QString& text, const QString& hint = {}) {
        w_.writeTextElement(QStringLiteral("label"), text);
        if (!hint.isEmpty())
            w_.writeTextElement(QStringLiteral("hint"), hint);
    }
    void input(const QString& ref, const QString& text, const QString& hint = {}) {
        w_.writeStartElement(QStringLiteral("input"));
        w_.writeAttribute(QStringLiteral("ref"), ref);
        label(text, hint);
        w_.writeEndElement();
    }
    // Leaves the group open: the caller writes its contents and closes it with writeEndElement.
    void group(const QString& ref, const QString& text) {
        w_.writeStartElement(QStringLiteral("group"));
        w_.writeAttribute(QStringLiteral("ref"), ref);
        label(text);
    }
    // A single choice whose options come from a secondary instance: each item's name is stored and
    // its label is shown.
    void select(const QString& field, const QString& text, const QString& nodeset) {
        w_.writeStartElement(QStringLiteral("select1"));
        w_.writeAttribute(QStringLiteral("ref"), path(QStringLiteral("local/") + field));
        label(text);
        w_.writeStartElement(QStringLiteral("itemset"));
        w_.writeAttribute(QStringLiteral("nodeset"), nodeset);
        w_.writeEmptyElement(QStringLiteral("value"));
        w_.writeAttribute(QStringLiteral("ref"), QStringLiteral("name"));
        w_.writeEmptyElement(QStringLiteral("label"));
        w_.writeAttribute(QStringLiteral("ref"), QStringLiteral("label"));
        w_.writeEndElement();
        w_.writeEndElement();
    }

    void body() {
        const QString aeg = QStringLiteral("Ae. aegypti");
        const QString alb = QStringLiteral("Ae. albopictus");
        w_.writeStartElement(QStringLiteral("h:body"));

        group(path(QStringLiteral("visita")), QStringLiteral("Visita"));
        input(path(QStringLiteral("visita/%1").arg(QLatin1String(kAgentField))), QStringLiteral("Agente"),
              QStringLiteral("Nome do agente que fez a inspeção"));
        input(path(QStringLiteral("visita/%1").arg(QLatin1String(kDateField))), QStringLiteral("Data"));
        w_.writeEndElement();

        group(path(QStringLiteral("local")), QStringLiteral("Quarteirão"));
        // current()/../ reaches the sibling field in the local group, so the neighbourhood list
        // follows the chosen stratum and the block list follows both the stratum and the
        // neighbourhood.
        const QString stratum = QStringLiteral("current()/../") + QLatin1String(kStratumField);
        const QString item = QStringLiteral("current()/../") + QLatin1String(kItemField);
        select(QLatin1String(kStratumField), QStringLiteral("Estrato"),
               QStringLiteral("instance('estratos')/root/item"));
        select(QLatin1String(kItemField), QStringLiteral("Bairro"),
               QStringLiteral("instance('bairros')/root/item[estrato = %1]").arg(stratum));
        select(QLatin1String(kBlockField), QStringLiteral("Quarteirão"),
               QStringLiteral("instance('quarteiroes')/root/item[estrato = %1 and bairro = %2]")
                   .arg(stratum, item));
        w_.writeEndElement();

        group(path(QStringLiteral("imoveis")), QStringLiteral("Imóveis"));
        input(countPath(Inspected), QStringLiteral("Insp."), countTitle(Inspected));
        // Both species share one layout and differ only in their group, label and TB index.
        for (const bool isAeg : {true, false}) {
            const QString species = isAeg ? aeg : alb;
            const int tb = isAeg ? AegTB : AlbTB;
            group(path(QStringLiteral("imoveis/") +
                       (isAeg ? QStringLiteral("aegypti") : QStringLiteral("albopictus"))),
                  species);
            input(countPath(tb), QStringLiteral("TB"), countTitle(tb));
            input(countPath(tb + 1), QStringLiteral("Outros"), countTitle(tb + 1));
            w_.writeEndElement();
        }
        w_.writeEndElement();

        group(path(QStringLiteral("recipientes")), QStringLiteral("Recipientes"));
        group(path(QStringLiteral("recipientes/aegypti")), aeg);
        for (int t = 0; t < kAegContainerTypes; ++t)
            input(countPath(AegA1 + t), QLatin1String(kTypeNames[t]), countTitle(AegA1 + t));
        // The warning of the plausibility mark: shown, never refused.
        w_.writeStartElement(QStringLiteral("input"));
        w_.writeAttribute(QStringLiteral("ref"), path(QStringLiteral("recipientes/aegypti/verifique")));
        w_.writeStartElement(QStringLiteral("label"));
        // The label mixes text with output elements, which show the two sums live as the counts
        // are typed.
        w_.writeCharacters(QStringLiteral("Verifique ! Há menos recipientes com %1 (").arg(aeg));
        w_.writeEmptyElement(QStringLiteral("output"));
        w_.writeAttribute(QStringLiteral("value"), aegContainers());
        w_.writeCharacters(QStringLiteral(") que imóveis com %1 (").arg(aeg));
        w_.writeEmptyElement(QStringLiteral("output"));
        w_.writeAttribute(QStringLiteral("value"), aegBuildings());
        w_.writeCharacters(QStringLiteral(")."));
        w_.writeEndElement();
        w_.writeEndElement();
        w_.writeEndElement(); // aegypti
        group(path(QStringLiteral("recipientes/albopictus")), alb);
        input(countPath(AlbContainers), QStringLiteral("Total"), countTitle(AlbContainers));
        w_.writeEndElement();
        w_.writeEndElement(); // recipientes

        w_.writeEndElement(); // h:body
    }

    // References, not copies: the plan and the blocks are read while write() runs.
    const FieldPlan& plan_;
    const QList<PlanBlock>& blocks_;
    const QString version_;
    QByteArray out_;
    // Declared after out_, so the buffer exists when the writer is built on it.
    QXmlStreamWriter w_{&out_};
};

// The hash of the form as it would be without its version: whatever changes the form changes it.
QString versionOf(const FieldPlan& plan, const QList<PlanBlock>& blocks) {
    // The version attribute and the Versao value are empty in this text, so the hash does not
    // depend on itself. Any change in the plan's names or lists, or in the form's layout, changes
    // the bytes and so the hash. Only the first ten hex digits of the SHA-256 are kept.
    const QByteArray unversioned = FormWriter(plan, blocks, QString()).write();
    return QString::fromLatin1(
        QCryptographicHash::hash(unversioned, QCryptographicHash::Sha256).toHex().left(10));
}

} // namespace

QString countTitle(int count) {
    const QString aeg = QStringLiteral("Ae. aegypti");
    const QString alb = QStringLiteral("Ae. albopictus");
    // The default case covers the seven container types, AegA1 through AegA1 + 6, each named by
    // its place in kTypeNames.
    switch (count) {
    case Inspected:
        return QStringLiteral("Imóveis inspecionados");
    case AegTB:
        return QStringLiteral("Imóveis TB com %1").arg(aeg);
    case AegOutros:
        return QStringLiteral("Outros imóveis com %1").arg(aeg);
    case AlbTB:
        return QStringLiteral("Imóveis TB com %1").arg(alb);
    case AlbOutros:
        return QStringLiteral("Outros imóveis com %1").arg(alb);
    case AlbContainers:
        return QStringLiteral("Recipientes com %1").arg(alb);
    default:
        return QStringLiteral("Recipientes do tipo %1 com %2")
            .arg(QLatin1String(kTypeNames[count - AegA1]), aeg);
    }
}

QList<PlanBlock> planBlocks(const FieldPlan& plan) {
    QList<PlanBlock> blocks;
    QSet<int> strata;
    // Strata are checked across the whole plan, items only within their stratum: item 2 in both
    // strata 1 and 3 is allowed, but item 2 twice in stratum 1 throws.
    for (const PlanStratum& s : plan.strata) {
        if (strata.contains(s.stratum))
            throw KorvaError(
                QStringLiteral("O estrato %1 aparece duas vezes no plano: o formulário de campo não "
                               "saberia qual é qual.")
                    .arg(s.stratum));
        strata.insert(s.stratum);
        QSet<int> items;
        for (const PlanNeighbourhood& n : s.neighbourhoods) {
            if (items.contains(n.item))
                throw KorvaError(
                    QStringLiteral("O estrato %1 tem dois bairros com o item %2: dê a cada bairro um "
                                   "item seu na Definição de quarteirões antes de gerar o formulário "
                                   "de campo.")
                        .arg(s.stratum)
                        .arg(n.item));
            items.insert(n.item);
            QSet<QString> seen;
            for (const QString& block : sampling::blocksOfList(n.blockList)) {
                // A block repeated in one list is offered once, at its first place, with no error.
                if (seen.contains(block))
                    continue;
                seen.insert(block);
                // A neighbourhood whose list yields no blocks adds nothing, so it drops out of the
                // form.
                blocks << PlanBlock{{s.stratum, n.item, block}, neighbourhoodLabel(n)};
            }
        }
    }
    if (blocks.isEmpty())
        throw KorvaError(
            QStringLiteral("O plano não tem nenhum quarteirão a trabalhar: calcule os bairros na "
                           "Definição de quarteirões antes de gerar o formulário de campo."));
    return blocks;
}

QString formId(const FieldPlan& plan) {
    // Example: code 42 and period "Ciclo Único 2" give "korva-42-ciclo-unico-2".
    return QStringLiteral("korva-%1-%2").arg(plan.code).arg(safeName(plan.period));
}

QString formVersion(const FieldPlan& plan) {
    // Builds the whole form just to hash it, and throws as planBlocks does.
    return versionOf(plan, planBlocks(plan));
}

QString formFileName(const FieldPlan& plan) {
    return QStringLiteral("levantamento-%1-%2.xml").arg(plan.code).arg(safeName(plan.period));
}

QByteArray xform(const FieldPlan& plan) {
    // The block list is computed once and shared by the hash and the final write, so both see the
    // same form.
    const QList<PlanBlock> blocks = planBlocks(plan);
    return FormWriter(plan, blocks, versionOf(plan, blocks)).write();
}

QString choiceOfBlock(const QString& block) {
    // Percent-encodes the UTF-8 of the block, leaving unreserved characters and commas as they
    // are: "12 A" becomes "12%20A".
    return QString::fromLatin1(QUrl::toPercentEncoding(block, ","));
}

QString blockOfChoice(const QString& value) {
    // Decodes the percent escapes and reads the bytes back as UTF-8, restoring the block text.
    return QUrl::fromPercentEncoding(value.toUtf8());
}

} // namespace korva::fieldform
