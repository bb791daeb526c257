/*
 * Reads field-form submissions from a folder of XML files, a single XML file or a CSV export, and
 * turns each one into a Candidate or a Refusal. Each is checked against the plan's form id,
 * version and blocks. readSubmissions picks the reader from what the path is, and every reader
 * ends in check, which gathers all problems of one submission into one refusal. Failures of the
 * whole import throw KorvaError; examples are no usable file, too many submissions, or a header
 * missing columns. A bad single submission only becomes a refusal. origemOf writes, and
 * importedFrom parses, the Origem text that lets a later review recognise a row as already
 * imported.
 */
#include "core/fieldform/Submissions.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <variant>

namespace korva::fieldform {

namespace {

// Ids of the program's field forms start with this; an XML root whose id lacks it is refused as
// not a field-form submission.
constexpr char kKorvaPrefix[] = "korva-";
// The largest 32-bit signed int, the upper limit of a count.
constexpr qint64 kIntMax = 2147483647;
// The longest place text kept in an Origem; origemOf keeps the end of a longer one.
constexpr qsizetype kLongestWhere = 120;

// What a submission says, whatever file it came in: the form it was made with and its fields by
// name (a field it leaves out is not there).
struct Fields {
    QString formId;
    QString version;
    QString instanceId;
    // Keyed by element or column name; in XML the first element of a name wins.
    QHash<QString, QString> values;
};

// What a submission is checked against.
struct Context {
    QString formId;
    QString version;
    // The keys of the plan's blocks; a submission must name one of them.
    QSet<BlockKey> blocks;
};

using Checked = std::variant<Candidate, Refusal>;

// Refusals from reading carry no Candidate; the id is passed when it is known so the review can
// show it.
Refusal refusal(const QString& where, const QString& reason, const QString& instanceId = {}) {
    return Refusal{where, instanceId, std::nullopt, reason};
}

// A shortened excerpt of the text in single quotes, for messages.
QString quoted(const QString& text) {
    return u'\'' + num::excerpt(text) + u'\'';
}

// A submission's id as ODK writes it ("uuid:…"); KoBoToolbox's _uuid leaves out the "uuid:".
bool isBareUuid(QStringView id) {
    // Accepts only 36 characters in the 8-4-4-4-12 shape, hex digits in either case; canonicalId
    // leaves anything else unchanged.
    if (id.size() != 36)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return false;
    }
    return true;
}
// Trims the id and prefixes "uuid:" to a bare UUID, so one submission gets one id whether it comes
// as XML or as either CSV export, and repeats are found across them.
QString canonicalId(const QString& text) {
    const QString id = text.trimmed();
    return isBareUuid(id) ? QStringLiteral("uuid:") + id : id;
}

// Digits only, after one sign at most.
bool isWholeNumber(QStringView text) {
    // "+12" and "-3" pass; "+" alone, "", "1.0" and "1 2" do not.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        text = text.mid(1);
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The fields' names as the submissions' values are keyed, made once.
const QString& fieldName(const char* field) {
    // Built once, on the first call. The lookup below dereferences constFind directly, so callers
    // pass only the field constants listed here.
    static const QHash<QByteArray, QString> names = [] {
        QHash<QByteArray, QString> out;
        for (const char* f : kCountFields)
            out.insert(f, QLatin1String(f));
        for (const char* f :
             {kSurveyField, kVersionField, kStratumField, kItemField, kBlockField, kAgentField, kDateField})
            out.insert(f, QLatin1String(f));
        return out;
    }();
    // fromRawData wraps the pointer without copying, only for the lookup.
    return *names.constFind(QByteArray::fromRawData(field, qstrlen(field)));
}
// A field the submission leaves out reads as empty; values are trimmed before any check.
QString valueOf(const Fields& f, const char* field) {
    return f.values.value(fieldName(field)).trimmed();
}

// A count as the form gives it: digits only (a minus sign for the refusal to name), within the
// 32 bits of the column.
std::optional<int> count(const Fields& f, int i, QStringList& problems) {
    // Checked in order: blank, not digits, negative, then above kIntMax or not parsable as 64-bit.
    // "-5" gets the negative message; "99999999999999999999" fails toLongLong and gets the above
    // message.
    const QString text = valueOf(f, kCountFields[i]);
    if (text.isEmpty()) {
        problems << QStringLiteral("%1 em branco").arg(countTitle(i));
        return std::nullopt;
    }
    if (!isWholeNumber(text)) {
        problems << QStringLiteral("%1 não é um número inteiro: %2").arg(countTitle(i), quoted(text));
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // isWholeNumber lets a sign through only so that this message can name a negative count.
    if (ok && value < 0) {
        problems << QStringLiteral("%1 negativo (%2)").arg(countTitle(i), text);
        return std::nullopt;
    }
    if (!ok || value > kIntMax) {
        problems
            << QStringLiteral("%1 acima de %2 (%3)").arg(countTitle(i)).arg(kIntMax).arg(num::excerpt(text));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Checks one submission against the form and the plan.
Checked check(const Fields& f, const QString& where, const Context& ctx) {
    // Canonicalised first, so every refusal below except the empty-id one carries the id.
    const QString id = canonicalId(f.instanceId);
    // Form and version are checked first, and a mismatch refuses at once without listing other
    // problems.
    if (f.formId != ctx.formId)
        return refusal(where,
                       QStringLiteral("formulário de outro levantamento (%1; o deste é %2)")
                           .arg(quoted(f.formId), ctx.formId),
                       id);
    if (f.version != ctx.version)
        return refusal(
            where,
            QStringLiteral("formulário de outra versão do plano (versão %1; a do plano atual é %2): "
                           "os quarteirões podem ter mudado")
                .arg(quoted(f.version), ctx.version),
            id);
    if (id.isEmpty())
        return refusal(where, QStringLiteral("submissão sem identificador (instanceID)"));
    // Too long, or holding whitespace. importedFrom reads the id back as a run of non-space
    // characters, so an id with a space could not be found again.
    if (id.size() > kMostTextLength || std::any_of(id.begin(), id.end(), [](QChar c) { return c.isSpace(); }))
        return refusal(where, QStringLiteral("identificador da submissão inválido: %1").arg(quoted(id)));

    // From here problems accumulate, so one refusal names everything wrong with the submission.
    QStringList problems;
    const QString stratumText = valueOf(f, kStratumField);
    const QString itemText = valueOf(f, kItemField);
    const QString blockValue = valueOf(f, kBlockField);
    // The block text goes through blockOfChoice, stratum and item must parse as integers, and the
    // resulting key must be one of the plan's blocks.
    BlockKey key{0, 0, blockOfChoice(blockValue)};
    bool ok1 = false, ok2 = false;
    key.stratum = stratumText.toInt(&ok1);
    key.item = itemText.toInt(&ok2);
    if (!ok1 || !ok2 || key.block.isEmpty() || !ctx.blocks.contains(key))
        problems << QStringLiteral("o quarteirão %1 do bairro de item %2 do estrato %3 não está no plano")
                        .arg(quoted(key.block), quoted(itemText), quoted(stratumText));

    BlockCounts counts{};
    bool countsOk = true;
    // Every count is checked so that each bad one is named; a failed count is set to 0 only to
    // fill the array.
    for (int i = 0; i < kCounts; ++i) {
        const std::optional<int> value = count(f, i, problems);
        countsOk = countsOk && value;
        counts[i] = value.value_or(0);
    }
    if (countsOk) {
        // For each species, TB plus the count stored right after it must not exceed the inspected
        // count. The sum is taken in 64 bits. TB 3, Outros 2 and inspected 4 give 5 > 4, a
        // problem.
        for (const int tb : {AegTB, AlbTB}) {
            const qint64 positive = qint64(counts[tb]) + counts[tb + 1];
            if (positive > counts[Inspected])
                problems << QStringLiteral("imóveis com %1 (TB + Outros = %2) acima dos inspecionados (%3)")
                                .arg(tb == AegTB ? QStringLiteral("Ae. aegypti")
                                                 : QStringLiteral("Ae. albopictus"))
                                .arg(positive)
                                .arg(counts[Inspected]);
        }
    }

    const QString dateText = valueOf(f, kDateField);
    // ODK writes a date as yyyy-MM-dd; some exports add the time of day.
    const QDate date = QDate::fromString(dateText.left(10), Qt::ISODate);
    if (dateText.isEmpty())
        problems << QStringLiteral("data em branco");
    else if (!date.isValid() || (dateText.size() > 10 && dateText[10] != u'T'))
        problems << QStringLiteral("data inválida: %1").arg(quoted(dateText));

    const QString agent = valueOf(f, kAgentField);
    if (agent.size() > kMostTextLength)
        problems << QStringLiteral("nome do agente com mais de %1 caracteres").arg(kMostTextLength);

    // Any problem refuses the whole submission; nothing partial is kept.
    if (!problems.isEmpty())
        return refusal(where, problems.join(QStringLiteral("; ")), id);

    Candidate c;
    // The Origem records the place, the id and the ISO date, which importedFrom later reads back.
    c.row = BlockRow{key, counts, origemOf(where, id, date)};
    c.date = date;
    c.agent = agent;
    c.instanceId = id;
    c.where = where;
    qint64 containers = 0;
    // Sum over the Ae. aegypti container types, in 64 bits.
    for (int t = 0; t < kAegContainerTypes; ++t)
        containers += counts[AegA1 + t];
    // Flagged, not refused, when fewer containers were recorded than positive Ae. aegypti
    // properties; the flag appears in the review CSV.
    c.verifique = containers < qint64(counts[AegTB]) + counts[AegOutros];
    return c;
}

Context contextOf(const FieldPlan& plan) {
    // The form id and version the plan's form is made with, and the keys of the plan's blocks.
    Context ctx{formId(plan), formVersion(plan), {}};
    for (const PlanBlock& b : planBlocks(plan))
        ctx.blocks.insert(b.key);
    return ctx;
}

// Candidates and refusals each keep the order in which they were read.
void add(Submissions& out, Checked&& checked) {
    if (auto* c = std::get_if<Candidate>(&checked))
        out.candidates << std::move(*c);
    else
        out.refused << std::get<Refusal>(std::move(checked));
}

// Bytes as MB with one decimal, for the size message.
QString megabytes(qint64 bytes) {
    return num::fixed(static_cast<long double>(bytes) / (1 << 20), 1);
}

// ---- One submission file

struct XmlRead {
    Checked checked;
    // True once the root carries the program's prefix, even if the file is refused later.
    // readFiles uses it to tell whether a set held any field-form file at all.
    bool korva = false; // a submission of some survey's field form
};

XmlRead readXml(const QString& file, const QString& where, const Context& ctx) {
    QFile f(file);
    // The size is checked before reading, and the read below takes at most one byte beyond the
    // limit, so a file that reports a small size but holds more is still refused.
    if (!f.open(QIODevice::ReadOnly))
        return {refusal(where, QStringLiteral("não foi possível ler o arquivo (%1)").arg(f.errorString()))};
    const QString tooBig =
        QStringLiteral("arquivo de %1 MB, grande demais para uma submissão (no máximo %2 MB)")
            .arg(megabytes(f.size()), megabytes(kMostSubmissionBytes));
    if (f.size() > kMostSubmissionBytes)
        return {refusal(where, tooBig)};
    // Reading one byte past the limit shows whether the file holds more than allowed.
    const QByteArray bytes = f.read(kMostSubmissionBytes + 1);
    if (bytes.size() > kMostSubmissionBytes)
        return {refusal(where, tooBig)};

    const QString notOurs = QStringLiteral("não é uma submissão do formulário de campo do Korva");
    // Flattens the document. Only leaf elements (those without children) are kept, keyed by local
    // name, so the form's groups disappear.
    QXmlStreamReader r(bytes);
    Fields fields;
    bool korva = false;
    QList<bool> hasChild; // per open element
    QString text;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        // A document type declaration refuses the file at once.
        case QXmlStreamReader::DTD:
            return {refusal(where, notOurs), korva};
        case QXmlStreamReader::StartElement:
            // The root element: its id and version attributes are the form's, and a root without
            // the prefix stops the read.
            if (hasChild.isEmpty()) {
                fields.formId = r.attributes().value(QStringLiteral("id")).toString();
                fields.version = r.attributes().value(QStringLiteral("version")).toString();
                if (!fields.formId.startsWith(QLatin1String(kKorvaPrefix)))
                    return {refusal(where,
                                    fields.formId.isEmpty()
                                        ? notOurs
                                        : notOurs +
                                              QStringLiteral(" (formulário %1)").arg(quoted(fields.formId)))};
                korva = true;
            } else {
                // The parent now has a child, so its text is not stored when it ends.
                hasChild.last() = true;
            }
            hasChild << false;
            // text holds only the characters since the last start or end tag, so a leaf gets just
            // its own text.
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            // Pops the flag pushed when this element started.
            if (!hasChild.takeLast()) {
                const QString name = r.name().toString();
                // instanceID is kept apart and trimmed; for other names the first occurrence wins.
                if (name == QLatin1String("instanceID"))
                    fields.instanceId = text.trimmed();
                else if (!fields.values.contains(name))
                    fields.values.insert(name, text);
            }
            text.clear();
            break;
        default:
            break;
        }
    }
    // A parse error found after the root keeps korva as it was, so the file still counts as a
    // field-form file.
    if (r.hasError())
        return {refusal(where, QStringLiteral("arquivo XML com defeito (linha %1)").arg(r.lineNumber())),
                korva};
    if (!korva)
        return {refusal(where, notOurs)};
    // check runs only on a well-formed file of the program's form.
    return {check(fields, where, ctx), true};
}

// label is prefixed to each file's relative name to make its place; it is empty for a single file.
Submissions readFiles(const QString& base, const QStringList& relative, const QString& label,
                      const Context& ctx) {
    Submissions out;
    int korva = 0;
    for (const QString& name : relative) {
        XmlRead read = readXml(QDir(base).filePath(name), label.isEmpty() ? name : label + u'/' + name, ctx);
        korva += read.korva ? 1 : 0;
        add(out, std::move(read.checked));
    }
    // No file was of the program's form, so each one was refused. relative is never empty here, so
    // out.refused has an entry, and the first one explains the failure.
    if (korva == 0) {
        const Refusal& first = out.refused.first();
        throw KorvaError(
            relative.size() == 1
                ? QStringLiteral("O arquivo %1 não pode ser importado: %2.").arg(first.where, first.reason)
                : QStringLiteral("Nenhum dos %1 arquivos .xml de %2 pode ser importado (%3: %4).")
                      .arg(relative.size())
                      .arg(label, first.where, first.reason));
    }
    return out;
}

// Every .xml file under the folder, hidden ones and subfolders included, is read in sorted
// relative-path order. That order decides the candidate order, and so which same-day submission is
// taken.
Submissions readFolder(const QString& folder, const Context& ctx) {
    const QDir dir(folder);
    QStringList relative;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        // Throws on the first file beyond kMostSubmissions, before any file is read.
        if (relative.size() == kMostSubmissions)
            throw KorvaError(
                QStringLiteral("A pasta %1 tem mais de %2 arquivos .xml: importe uma parte de cada vez.")
                    .arg(QDir::toNativeSeparators(folder))
                    .arg(kMostSubmissions));
        relative << dir.relativeFilePath(file);
    }
    if (relative.isEmpty())
        throw KorvaError(QStringLiteral("A pasta %1 não tem nenhum arquivo .xml de submissão.")
                             .arg(QDir::toNativeSeparators(folder)));
    std::sort(relative.begin(), relative.end());
    return readFiles(folder, relative, dir.dirName(), ctx);
}

// ---- The CSV exports

// The records of a CSV file one at a time (",", ";" or tab between fields, as the header line has
// most; fields in double quotes may hold the delimiter, quotes doubled and line breaks; lines end
// with LF, CR LF or CR), never more than one line of at most kMostCsvLineBytes in memory.
class CsvRecords {
public:
    // fill loads the first chunk so that the byte-order-mark test and the header scan see the
    // start of the file.
    CsvRecords(QFile& file, const QString& name) : file_(file), name_(name) {
        fill();
        // A leading UTF-8 byte-order mark is skipped.
        if (QByteArrayView(buffer_).startsWith("\xEF\xBB\xBF"))
            pos_ = 3;
        delimiter_ = guessDelimiter();
    }

    // The next record's fields, undecoded, and the line it starts on; false at the end.
    bool next(QList<QByteArray>& fields, qint64& line) {
        // line is where the record starts, so a record with quoted line breaks reports its first
        // line.
        fields.clear();
        line = line_;
        int c = get();
        // End of file before any byte means no more records, so a file ending in a line break
        // yields no empty last record.
        if (c < 0)
            return false;
        QByteArray current;
        bool quoted = false;
        // A quote opens a quoted field only as the field's first byte; elsewhere it is kept as
        // plain text.
        bool atStart = true;
        qint64 bytes = 0;
        for (;; c = get()) {
            // A last record without a final line break is still returned.
            if (c < 0) {
                if (quoted)
                    throw KorvaError(
                        QStringLiteral("O arquivo %1 termina dentro de um campo entre aspas (aberto na "
                                       "linha %2).")
                            .arg(name_)
                            .arg(line));
                fields << current;
                return true;
            }
            // The limit counts the whole record, quoted line breaks included; the plain runs below
            // add their length too.
            if (++bytes > kMostCsvLineBytes)
                throw KorvaError(
                    QStringLiteral("A linha %1 do arquivo %2 passa de %3 KB: não é uma exportação do "
                                   "formulário de campo.")
                        .arg(line)
                        .arg(name_)
                        .arg(kMostCsvLineBytes >> 10));
            if (quoted) {
                if (c == '"') {
                    // A doubled quote inside quotes is one quote. A single one closes the quotes,
                    // and any bytes after it are appended to the same field.
                    if (peek() == '"') {
                        get();
                        current += '"';
                    } else {
                        quoted = false;
                    }
                } else {
                    // Line breaks inside quotes stay in the field but still advance line_, with CR
                    // LF counted once.
                    if (c == '\n' || (c == '\r' && peek() != '\n'))
                        ++line_;
                    current += char(c);
                }
            } else if (c == '"' && atStart) {
                quoted = true;
                atStart = false;
            } else if (c == delimiter_) {
                fields << current;
                current.clear();
                atStart = true;
            } else if (c == '\r' || c == '\n') {
                // CR LF, a lone CR and a lone LF each end one record.
                if (c == '\r' && peek() == '\n')
                    get();
                ++line_;
                fields << current;
                return true;
            } else {
                // A run of plain bytes, taken at once.
                qsizetype end = pos_;
                while (end < buffer_.size()) {
                    const char b = buffer_[end];
                    if (b == delimiter_ || b == '\r' || b == '\n' || b == '"')
                        break;
                    ++end;
                }
                current += char(c);
                current.append(buffer_.constData() + pos_, end - pos_);
                bytes += end - pos_;
                pos_ = end;
                atStart = false;
            }
        }
    }

private:
    // Runs at the start or once the buffer is used up, so afterwards the buffer holds only the new
    // 64 KiB chunk; an empty read marks the end.
    void fill() {
        if (pos_ > 0) {
            buffer_.remove(0, pos_);
            pos_ = 0;
        }
        if (!eof_) {
            const QByteArray more = file_.read(64 << 10);
            if (more.isEmpty())
                eof_ = true;
            buffer_ += more;
        }
    }
    int get() {
        if (pos_ >= buffer_.size())
            fill();
        // Returns bytes as 0–255 so that -1 can mean end of file.
        return pos_ < buffer_.size() ? static_cast<unsigned char>(buffer_[pos_++]) : -1;
    }
    int peek() {
        if (pos_ >= buffer_.size())
            fill();
        return pos_ < buffer_.size() ? static_cast<unsigned char>(buffer_[pos_]) : -1;
    }

    // The delimiter the header line uses most, outside quotes.
    char guessDelimiter() {
        // Reads on until the header's line end is in the buffer, the file ends, or the header
        // passes kMostCsvLineBytes.
        while (!eof_ && buffer_.indexOf('\n', pos_) < 0 && buffer_.size() - pos_ <= kMostCsvLineBytes) {
            const qsizetype before = buffer_.size();
            buffer_ += file_.read(64 << 10);
            eof_ = buffer_.size() == before;
        }
        int commas = 0, semicolons = 0, tabs = 0;
        bool quoted = false;
        // Scans without moving pos_, so next still returns the header as the first record; quotes
        // toggle, and a line break outside quotes ends the scan.
        for (qsizetype i = pos_; i < buffer_.size() && i - pos_ <= kMostCsvLineBytes; ++i) {
            const char c = buffer_[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r'))
                break;
            else if (!quoted && c == ',')
                ++commas;
            else if (!quoted && c == ';')
                ++semicolons;
            else if (!quoted && c == '\t')
                ++tabs;
        }
        // A semicolon must win strictly, and ties go to comma: 3 commas and 3 semicolons give ',',
        // and a header with none of the three gives ','.
        if (semicolons > commas && semicolons > tabs)
            return ';';
        return tabs > commas ? '\t' : ',';
    }

    QFile& file_;
    QString name_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    // Lines count from 1.
    qint64 line_ = 1;
    char delimiter_ = ',';
};

// The last part of a column name: ODK Central joins the groups of a field with "-", KoBoToolbox
// with "/" (or leaves them out).
QString fieldOfColumn(const QString& column) {
    // Keeps what follows the last '-' or '/', so "a-b/c" gives "c"; with neither, lastIndexOf
    // gives -1 and the whole name is kept.
    const qsizetype cut = std::max(column.lastIndexOf(u'-'), column.lastIndexOf(u'/'));
    return column.mid(cut + 1).trimmed();
}

Submissions readCsv(const QString& path, const Context& ctx) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KorvaError(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(name, file.errorString()));
    CsvRecords records(file, name);
    // One decoder for every field; resetting it before each field keeps one field's error or state
    // from carrying into the next.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const auto decode = [&utf8](const QByteArray& bytes, bool& ok) {
        utf8.resetState();
        const QString text = utf8(bytes);
        // ok only goes from true to false, so one bad field marks the whole header or row.
        ok = ok && !utf8.hasError();
        return text;
    };

    QList<QByteArray> raw;
    qint64 line = 0;
    const QString notExport =
        QStringLiteral("O arquivo %1 não é uma exportação em CSV do formulário de campo").arg(name);
    if (!records.next(raw, line))
        throw KorvaError(notExport + QStringLiteral(": está vazio."));
    bool ok = true;
    QHash<QString, int> columnOf;
    QSet<QString> repeated;
    // A name seen twice keeps its first column and is noted as repeated; only repeats among the
    // needed columns are refused below.
    for (int i = 0; i < raw.size(); ++i) {
        const QString field = fieldOfColumn(decode(raw[i], ok));
        if (columnOf.contains(field))
            repeated.insert(field);
        else
            columnOf.insert(field, i);
    }
    if (!ok)
        throw KorvaError(notExport + QStringLiteral(": o cabeçalho não está em UTF-8."));
    const int columns = raw.size();

    QStringList needed{QLatin1String(kSurveyField),  QLatin1String(kVersionField),
                       QLatin1String(kStratumField), QLatin1String(kItemField),
                       QLatin1String(kBlockField),   QLatin1String(kAgentField),
                       QLatin1String(kDateField)};
    for (const char* field : kCountFields)
        needed << QLatin1String(field);
    QString idColumn;
    // The id column is the first present of instanceID, KEY and _uuid; with none of them, KEY is
    // reported missing.
    for (const char* candidate : {"instanceID", "KEY", "_uuid"})
        if (columnOf.contains(QLatin1String(candidate))) {
            idColumn = QLatin1String(candidate);
            break;
        }
    QStringList missing;
    for (const QString& field : needed)
        if (!columnOf.contains(field))
            missing << field;
    if (idColumn.isEmpty())
        missing << QStringLiteral("KEY");
    if (!missing.isEmpty())
        throw KorvaError(notExport +
                         QStringLiteral(": faltam as colunas %1.").arg(missing.join(QStringLiteral(", "))));
    // Added after the missing check, so the id column is checked for repeats and decoded for each
    // row like the other needed columns.
    needed << idColumn;
    for (const QString& field : needed)
        if (repeated.contains(field))
            throw KorvaError(notExport + QStringLiteral(": a coluna %1 aparece mais de uma vez.").arg(field));

    Submissions out;
    int rows = 0;
    while (records.next(raw, line)) {
        // A line with nothing on it is skipped and not counted.
        if (raw.size() == 1 && raw[0].isEmpty())
            continue; // a blank line
        // Only non-blank records count toward kMostSubmissions.
        if (++rows > kMostSubmissions)
            throw KorvaError(
                QStringLiteral("O arquivo %1 tem mais de %2 submissões: importe uma parte de cada vez.")
                    .arg(name)
                    .arg(kMostSubmissions));
        // The place names the record's first line.
        const QString where = QStringLiteral("%1, linha %2").arg(name).arg(line);
        // A record whose field count differs from the header's is refused rather than read by
        // position.
        if (raw.size() != columns) {
            out.refused << refusal(
                where,
                QStringLiteral("linha com %1 campos; o cabeçalho tem %2").arg(raw.size()).arg(columns));
            continue;
        }
        bool rowOk = true;
        Fields fields;
        for (const QString& field : std::as_const(needed))
            fields.values.insert(field, decode(raw[columnOf.value(field)], rowOk));
        if (!rowOk) {
            out.refused << refusal(where, QStringLiteral("linha com texto que não está em UTF-8"));
            continue;
        }
        // Form id, version and id are taken out of the values; check looks up the rest through
        // valueOf.
        fields.formId = fields.values.take(QLatin1String(kSurveyField)).trimmed();
        fields.version = fields.values.take(QLatin1String(kVersionField)).trimmed();
        // Not trimmed here; canonicalId trims it in check.
        fields.instanceId = fields.values.take(idColumn);
        add(out, check(fields, where, ctx));
    }
    return out;
}

} // namespace

// A folder, a .csv file or an .xml file, with the suffix in any case; anything else throws.
Submissions readSubmissions(const QString& path, const FieldPlan& plan) {
    const Context ctx = contextOf(plan);
    const QFileInfo info(path);
    if (info.isDir())
        return readFolder(path, ctx);
    if (!info.isFile())
        throw KorvaError(QStringLiteral("%1 não existe.").arg(QDir::toNativeSeparators(path)));
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return readCsv(path, ctx);
    if (suffix == QLatin1String("xml"))
        return readFiles(info.absolutePath(), {info.fileName()}, QString(), ctx);
    throw KorvaError(QStringLiteral("%1 não é uma pasta de submissões nem um arquivo .csv ou .xml.")
                         .arg(QDir::toNativeSeparators(path)));
}

QString origemOf(const QString& where, const QString& instanceId, const QDate& date) {
    // A place that is too long keeps its last kLongestWhere − 1 characters after an ellipsis,
    // making kLongestWhere in all.
    const QString shortWhere = where.size() > kLongestWhere ? u'…' + where.right(kLongestWhere - 1) : where;
    // An invalid date leaves the day empty, and importedFrom then finds no match for that Origem.
    char day[16] = "";
    if (date.isValid())
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return shortWhere + QStringLiteral(", submissão ") + instanceId + QStringLiteral(", ") +
           QLatin1String(day);
}

std::optional<ImportedFrom> importedFrom(const QString& origem) {
    // Anchored at the end, so the match is the final ", submissão id, date" even if the place text
    // holds the same words.
    static const QRegularExpression pattern(QStringLiteral(", submissão (\\S+), (\\d{4}-\\d{2}-\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(origem);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(2), Qt::ISODate);
    // Digits in date shape that make no real day give no result.
    if (!date.isValid())
        return std::nullopt;
    return ImportedFrom{m.captured(1), date};
}

} // namespace korva::fieldform
