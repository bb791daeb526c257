/*
 * Keeps a whole result set in memory, lets callers move over it and edit one row at a time, and
 * writes the changes back to SQLite. A cursor over a known table reads each row's rowid with its
 * columns. post() and remove() then address rows by rowid through prepared statements cached by
 * key, while a cursor over any other statement stays read-only. Edits go into buffer_, with
 * changed_ marking the columns to update, and reach rows_ only when posted. Each move and state
 * change is passed to the cursor's DataLinks; a detail cursor's MasterLink reloads it when the
 * master's link value changes and finishes its edits before the master moves.
 */
#include "core/store/Cursor.h"

#include "core/numbers/KorvaError.h"
#include "core/numbers/NumberText.h"
#include "core/store/Connection.h"
#include "core/store/StoreError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>
#include <cmath>

namespace korva::store {

// Follows the master cursor for a detail cursor.
class Cursor::MasterLink : public DataLink {
public:
    explicit MasterLink(Cursor& detail) : detail_(detail) {}
    Cursor& detail() const { return detail_; }
    // A column of -1 means the whole master row changed; the detail reloads only when that or the
    // link column changed, and then only if the link value differs from the one its rows were read
    // with.
    void recordChanged(int column) override {
        if (column < 0 || column == detail_.master_->findColumn(detail_.masterColumnName_))
            detail_.afterMasterChange(false);
    }
    // Opening, closing or re-reading the master always reloads the detail.
    void activeChanged() override { detail_.afterMasterChange(true); }
    // The master calls this before it moves or posts, so the detail's pending edit is posted or
    // dropped first.
    void checkBrowseMode() override { detail_.finish(); }

private:
    Cursor& detail_;
};

namespace {

// Compared as text, so qlonglong 5 and the string "5" count as equal; a null equals only another
// null.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

// Group 1 is the table name, bare or quoted with "" or [], and group 2 is everything after it.
// Example: select * from [T] where x = 1 gives [T] and " where x = 1". DotMatchesEverything lets
// the tail span several lines.
const QRegularExpression& selectStarPattern() {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+("[^"]+"|\[[^\]]+\]|[^\s;]+)(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

} // namespace

Cursor::Cursor(Connection& connection, const QString& objectName, QObject* parent)
    : QObject(parent), connection_(connection) {
    setObjectName(objectName);
}

Cursor::~Cursor() {
    // Unhooked so the master never calls into a destroyed detail.
    if (master_ && masterLink_)
        master_->removeLink(masterLink_.get());
}

void Cursor::setTableName(const QString& table) {
    if (isOpen())
        close();
    table_ = findTable(table);
    if (!table_)
        throw KorvaError(QStringLiteral("Tabela desconhecida: %1").arg(table));
    // With no statement, readRows() builds its own SELECT of every column, ordered by rowid.
    statement_.clear();
    columns_ = table_->columns;
    columnByName_.clear();
    // Keys are lowercased so findColumn() matches names case-insensitively.
    for (int i = 0; i < columns_.size(); ++i)
        columnByName_.insert(columns_[i].name.toLower(), i);
}

void Cursor::setStatement(const QString& sql) {
    if (isOpen())
        close();
    statement_ = sql;
    table_ = nullptr;
    columns_.clear();
    columnByName_.clear();
    const auto match = selectStarPattern().match(sql);
    // Only select * from a known table makes the cursor writable, with that table's columns;
    // otherwise table_ stays null and readRows() takes the columns from the result.
    if (match.hasMatch()) {
        QString name = match.captured(1);
        // Drops the first and last characters, which are the quotes or brackets.
        if (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        table_ = findTable(name);
    }
    if (table_) {
        columns_ = table_->columns;
        for (int i = 0; i < columns_.size(); ++i)
            columnByName_.insert(columns_[i].name.toLower(), i);
    }
}

void Cursor::setMaster(Cursor* master, const QString& masterColumn, const QString& detailColumn) {
    if (master_ && masterLink_)
        master_->removeLink(masterLink_.get());
    // A pinned value would override the new master, so it is dropped.
    pinned_ = QVariant();
    master_ = master;
    masterColumnName_ = masterColumn;
    detailColumnName_ = detailColumn;
    // Each cursor creates one link object, then moves it from master to master.
    if (!masterLink_)
        masterLink_ = std::make_unique<MasterLink>(*this);
    if (master_)
        master_->addLink(masterLink_.get());
    // Reloads at once against the new master; a closed cursor picks up its filter when opened.
    if (isOpen())
        afterMasterChange(true);
}

void Cursor::pinLink(const QVariant& value) {
    // While not null, this value is the filter instead of the master's current row.
    pinned_ = value;
    if (isOpen())
        afterMasterChange(true);
}

void Cursor::setMasterColumns(const QString& columns) {
    pinned_ = QVariant();
    masterColumnName_ = columns;
    detailColumnName_ = columns;
    if (isOpen())
        afterMasterChange(true);
}

void Cursor::requireOpen() const {
    if (!isOpen())
        throw KorvaError(
            QStringLiteral("Operação não permitida: o cursor %1 está fechado.").arg(objectName()));
}

void Cursor::requireRow() const {
    if (isEmpty())
        throw KorvaError(
            QStringLiteral("Operação não permitida: o cursor %1 não tem registros.").arg(objectName()));
}

void Cursor::requireWritable() const {
    if (!table_)
        throw KorvaError(QStringLiteral("O cursor %1 é somente leitura.").arg(objectName()));
}

void Cursor::databaseError(const QSqlQuery& query) const {
    throw storeError(query.lastError());
}

// The SQL lambda runs only on the first use of a key, and later calls reuse that prepared query,
// so a key must always stand for the same SQL. The keys used are select: plus the text, insert,
// update: plus a column mask, and delete.
QSqlQuery& Cursor::prepared(const QString& key, const std::function<QString()>& sql) {
    auto it = queries_.find(key);
    if (it == queries_.end()) {
        QSqlQuery q(connection_.database());
        q.setForwardOnly(true);
        if (!q.prepare(sql()))
            databaseError(q);
        it = queries_.insert(key, q);
    }
    return it.value();
}

QVariant Cursor::masterValue() const {
    // A pin wins; a closed or empty master, or a missing column, gives null, which readRows()
    // treats as no match.
    if (!pinned_.isNull())
        return pinned_;
    if (!master_ || !master_->isOpen() || master_->isEmpty())
        return {};
    const int col = master_->findColumn(masterColumnName_);
    return col < 0 ? QVariant() : master_->value(col);
}

void Cursor::readRows() {
    rows_.clear();
    const bool linked = master_ && !detailColumnName_.isEmpty();
    if (linked) {
        filterValue_ = masterValue();
        // Leaves rows_ empty without querying; a NULL would match nothing in "= ?" anyway.
        if (filterValue_.isNull())
            return; // no master row: nothing matches
    }
    QStringList names;
    for (const auto& c : columns_)
        names << quoted(c.name);
    QString sql;
    // There are three forms. A table gets SELECT rowid plus its columns, filtered on the detail
    // column and ordered by rowid. A select * over a table keeps the statement's tail after the
    // table name. Any other statement runs as written.
    if (table_ && statement_.isEmpty()) {
        sql = QStringLiteral("SELECT rowid, %1 FROM %2")
                  .arg(names.join(QLatin1String(", ")), quoted(table_->name));
        if (linked)
            sql += QStringLiteral(" WHERE %1 = ?").arg(quoted(detailColumnName_));
        sql += QStringLiteral(" ORDER BY rowid");
    } else if (table_) {
        const auto match = selectStarPattern().match(statement_);
        // Example: select * from T order by b runs as SELECT rowid, then T's quoted columns, FROM
        // quoted T, then order by b, so each row still carries its rowid.
        sql = QStringLiteral("SELECT rowid, %1 FROM %2 %3")
                  .arg(names.join(QLatin1String(", ")), quoted(table_->name), match.captured(2));
    } else {
        sql = statement_;
    }
    QSqlQuery& q = prepared(QStringLiteral("select:") + sql, [&sql] { return sql; });
    if (linked)
        q.bindValue(0, filterValue_);
    if (!q.exec())
        databaseError(q);
    if (!table_) {
        // A free statement: its columns come from the result.
        const QSqlRecord rec = q.record();
        columns_.clear();
        columnByName_.clear();
        for (int i = 0; i < rec.count(); ++i) {
            const auto type = rec.field(i).metaType().id();
            ColumnType ct = type == QMetaType::Double                                 ? ColumnType::Floating
                            : (type == QMetaType::LongLong || type == QMetaType::Int) ? ColumnType::Integer
                                                                                      : ColumnType::Memo;
            columns_.append({rec.fieldName(i), ct});
            columnByName_.insert(rec.fieldName(i).toLower(), i);
        }
    }
    // Table queries carry rowid in result column 0, so values start at 1; other statements have no
    // rowid and store 0.
    const int first = table_ ? 1 : 0;
    const int n = static_cast<int>(columns_.size());
    while (q.next()) {
        Row row;
        row.rowid = table_ ? q.value(0).toLongLong() : 0;
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values.append(converted(i, q.value(first + i)));
        rows_.append(std::move(row));
    }
    // Releases the result so the cached query holds no read transaction open between uses.
    q.finish();
}

void Cursor::open() {
    if (isOpen())
        return;
    if (!table_ && statement_.isEmpty())
        throw KorvaError(QStringLiteral("O cursor %1 não tem tabela nem comando.").arg(objectName()));
    // readRows() may throw; state_ changes only after it, so a failed open() leaves the cursor
    // closed.
    readRows();
    state_ = State::Browse;
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    modified_ = false;
    notifyActive();
    notifyState();
}

void Cursor::close() {
    if (!isOpen())
        return;
    state_ = State::Inactive;
    rows_.clear();
    buffer_ = Row();
    changed_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    filterValue_ = QVariant();
    notifyActive();
    notifyState();
}

int Cursor::recNo() const {
    // 1-based; 0 while inserting, when closed or when there is no row.
    if (!isOpen() || state_ == State::Insert || current_ < 0)
        return 0;
    return static_cast<int>(current_) + 1;
}

void Cursor::first() {
    requireOpen();
    // Each move first posts a modified edit or cancels an unmodified one, after letting the
    // details do the same.
    finish();
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    notifyRecord(-1, true);
}

void Cursor::last() {
    requireOpen();
    finish();
    // On an empty set this gives -1, and bof_ is set as well.
    current_ = rows_.size() - 1;
    eof_ = true;
    bof_ = rows_.isEmpty();
    notifyRecord(-1, true);
}

void Cursor::next() {
    requireOpen();
    finish();
    if (current_ + 1 < rows_.size()) {
        ++current_;
        bof_ = eof_ = false;
        notifyRecord(-1, true);
    } else {
        // Past the end the row stays where it was; only eof_ is raised, and no notification is
        // sent.
        eof_ = true;
        if (rows_.isEmpty())
            bof_ = true;
    }
}

void Cursor::prior() {
    requireOpen();
    finish();
    if (current_ > 0) {
        --current_;
        bof_ = eof_ = false;
        notifyRecord(-1, true);
    } else {
        bof_ = true;
        if (rows_.isEmpty())
            eof_ = true;
    }
}

void Cursor::setRecNo(int recNo) {
    requireOpen();
    finish();
    // An out-of-range number is ignored, after pending edits have already been finished.
    if (recNo < 1 || recNo > rows_.size())
        return;
    current_ = recNo - 1;
    bof_ = eof_ = false;
    notifyRecord(-1, true);
}

void Cursor::startNewRow(qsizetype at) {
    requireWritable();
    buffer_ = Row();
    buffer_.values.resize(columns_.size());
    changed_ = QList<bool>(columns_.size(), false);
    // A new detail row gets the master's link value in its detail column, so once posted it
    // belongs to the master's current row.
    if (master_ && !detailColumnName_.isEmpty()) {
        const int col = findColumn(detailColumnName_);
        if (col >= 0)
            buffer_.values[col] = converted(col, masterValue());
    }
    // An index into rows_: post() clamps it, and cancel() uses it to return near where the insert
    // began.
    insertAt_ = at;
    state_ = State::Insert;
    modified_ = false;
    bof_ = eof_ = false;
    notifyRecord(-1, true);
    notifyState();
}

void Cursor::insert() {
    requireOpen();
    finish();
    requireWritable();
    // Inserts before the current row, or at 0 when there is none.
    startNewRow(current_ < 0 ? 0 : current_);
}

void Cursor::append() {
    requireOpen();
    finish();
    requireWritable();
    startNewRow(rows_.size());
}

void Cursor::edit() {
    requireOpen();
    // A repeated edit() keeps the buffer and the changes already made.
    if (isEditing())
        return;
    requireWritable();
    // Editing an empty set starts an insert at index 0 instead.
    if (rows_.isEmpty()) {
        startNewRow(0);
        return;
    }
    // The buffer is a copy; rows_ keeps the old values until post().
    buffer_ = rows_[current_];
    changed_ = QList<bool>(columns_.size(), false);
    state_ = State::Edit;
    modified_ = false;
    notifyRecord(-1);
    notifyState();
}

void Cursor::updateRecord() {
    if (!isEditing())
        return;
    // Loops over a copy so links removed during a callback do not disturb the loop; contains()
    // skips those already removed.
    const auto links = links_;
    for (DataLink* link : links)
        if (links_.contains(link))
            link->updateData();
}

void Cursor::post() {
    requireOpen();
    if (!isEditing())
        throw KorvaError(
            QStringLiteral("Operação não permitida: o cursor %1 não está em edição nem em inclusão.")
                .arg(objectName()));
    // Details post before the master row, while the master is still on it.
    notifyDetailsFinish();
    updateRecord();
    if (state_ == State::Insert) {
        // Every column is inserted, unset ones as NULL.
        QSqlQuery& q = prepared(QStringLiteral("insert"), [this] {
            QStringList names;
            QStringList marks;
            for (const auto& c : columns_) {
                names << quoted(c.name);
                marks << QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(table_->name), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        });
        for (int i = 0; i < buffer_.values.size(); ++i)
            q.bindValue(i, buffer_.values[i]);
        if (!q.exec())
            databaseError(q);
        // The new rowid is what later updates and deletes use to find this row.
        buffer_.rowid = q.lastInsertId().toLongLong();
        q.finish();
        // Clamped so an index past the end appends.
        const qsizetype at = std::min(insertAt_, rows_.size());
        rows_.insert(at, buffer_);
        current_ = at;
    } else {
        // The statement of this set of changed columns.
        QString key = QStringLiteral("update:");
        // One prepared UPDATE per set of changed columns. Example: with three columns and only the
        // second changed, the key is update:010 and the SQL sets that one column by rowid.
        key.reserve(key.size() + columns_.size());
        for (int i = 0; i < columns_.size(); ++i)
            key += changed_[i] ? QLatin1Char('1') : QLatin1Char('0');
        // With no changed column no SQL runs, and the buffer simply replaces the row.
        if (changed_.contains(true)) {
            QSqlQuery& q = prepared(key, [this] {
                QStringList sets;
                for (int i = 0; i < columns_.size(); ++i)
                    if (changed_[i])
                        sets << quoted(columns_[i].name) + QStringLiteral(" = ?");
                return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                    .arg(quoted(table_->name), sets.join(QLatin1String(", ")));
            });
            int p = 0;
            for (int i = 0; i < columns_.size(); ++i)
                if (changed_[i])
                    q.bindValue(p++, buffer_.values[i]);
            q.bindValue(p, buffer_.rowid);
            if (!q.exec())
                databaseError(q);
            const int affected = q.numRowsAffected();
            q.finish();
            // Zero rows affected means the row is gone from the file; the throw leaves the cursor
            // in Edit with its buffer intact.
            if (affected == 0)
                throw KorvaError(
                    QStringLiteral("O registro não existe mais na tabela %1.").arg(table_->name));
        }
        rows_[current_] = buffer_;
    }
    // Reached only after the write succeeded; any throw above leaves the edit or insert pending.
    state_ = State::Browse;
    modified_ = false;
    changed_.clear();
    bof_ = eof_ = false;
    notifyRecord(-1);
    notifyState();
}

void Cursor::cancel() {
    if (!isEditing())
        return;
    const bool wasInsert = state_ == State::Insert;
    state_ = State::Browse;
    modified_ = false;
    changed_.clear();
    buffer_ = Row();
    if (wasInsert)
        current_ = rows_.isEmpty() ? -1 : std::min(insertAt_, rows_.size() - 1);
    bof_ = eof_ = rows_.isEmpty();
    // Only a cancelled insert moved the cursor, so only then is rowChangedSignal emitted.
    notifyRecord(-1, wasInsert);
    notifyState();
}

void Cursor::finish() {
    if (!isOpen())
        return;
    // Details are finished even when this cursor is only browsing.
    notifyDetailsFinish();
    if (!isEditing())
        return;
    // Links are read before modified_ is tested, so text typed but not yet written still counts as
    // a change.
    updateRecord();
    if (modified_)
        post();
    else
        cancel();
}

void Cursor::remove() {
    requireOpen();
    if (state_ == State::Insert) {
        // An unsaved new row is just discarded; nothing is deleted in the file.
        cancel();
        return;
    }
    requireRow();
    requireWritable();
    notifyDetailsFinish();
    QSqlQuery& q = prepared(QStringLiteral("delete"), [this] {
        return QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(table_->name));
    });
    q.bindValue(0, rows_[current_].rowid);
    if (!q.exec())
        databaseError(q);
    q.finish();
    rows_.removeAt(current_);
    if (state_ == State::Edit) {
        state_ = State::Browse;
        changed_.clear();
        modified_ = false;
    }
    // The cursor lands on the row that followed the deleted one, or on the new last row.
    current_ = rows_.isEmpty() ? -1 : std::min(current_, rows_.size() - 1);
    bof_ = eof_ = rows_.isEmpty();
    notifyRecord(-1, true);
    notifyState();
}

void Cursor::refresh() {
    requireOpen();
    finish();
    // Example: the current row is at index 4 with rowid 17. After re-reading, the row with rowid
    // 17 is chosen wherever it now is; if it is gone, the cursor stays at index 4, clamped to the
    // new last row.
    const qint64 rowid = current_ >= 0 ? rows_[current_].rowid : -1;
    const qsizetype oldIndex = current_;
    readRows();
    current_ = -1;
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == rowid) {
            current_ = i;
            break;
        }
    if (current_ < 0 && !rows_.isEmpty())
        current_ = std::clamp<qsizetype>(oldIndex, 0, rows_.size() - 1);
    bof_ = eof_ = rows_.isEmpty();
    notifyActive();
}

void Cursor::afterMasterChange(bool force) {
    if (!isOpen())
        return;
    // A forced reload skips the comparison; otherwise an unchanged link value, compared as text,
    // keeps the current rows.
    if (!force && sameValue(masterValue(), filterValue_))
        return;
    finish();
    readRows();
    // A reload always returns to the first row.
    current_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
    notifyActive();
}

int Cursor::findColumn(const QString& name) const {
    // Gives -1 for an unknown name; columnIndex() throws instead.
    return columnByName_.value(name.toLower(), -1);
}

int Cursor::columnIndex(const QString& name) const {
    const int i = findColumn(name);
    if (i < 0)
        throw KorvaError(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), name));
    return i;
}

const ColumnDef& Cursor::column(int index) const {
    if (index < 0 || index >= columns_.size())
        throw KorvaError(
            QStringLiteral("%1: índice de campo fora do intervalo: %2").arg(objectName()).arg(index));
    return columns_[index];
}

QVariant Cursor::value(int col) const {
    // Called only for its range check on col.
    column(col);
    // In both Edit and Insert the buffer is the visible row, even when current_ points at another
    // row.
    if (isEditing())
        return buffer_.values[col];
    if (!isOpen() || current_ < 0)
        return {};
    return rows_[current_].values[col];
}

QVariant Cursor::rowValue(int row, int col) const {
    column(col);
    if (row < 0 || row >= rows_.size())
        return {};
    // Only an edited row shows its buffer; a row being inserted is not in rows_ yet.
    if (row == current_ && state_ == State::Edit)
        return buffer_.values[col];
    return rows_[row].values[col];
}

int Cursor::locate(const QString& column, long long value, int from) const {
    const int col = columnIndex(column);
    // A negative `from` starts at 0; the result is a 0-based row index, unlike recNo(), and null
    // values never match.
    for (int row = std::max(0, from); row < rows_.size(); ++row) {
        const QVariant v = rowValue(row, col);
        if (!v.isNull() && v.toLongLong() == value)
            return row;
    }
    return -1;
}

QString Cursor::rowText(int row, int col) const {
    return textOf(col, rowValue(row, col));
}

QString Cursor::asText(int col) const {
    return textOf(col, value(col));
}

QString Cursor::textOf(int col, const QVariant& v) const {
    if (v.isNull())
        return {};
    // Null gives empty text for every type; floating values are written through num::general.
    switch (columns_[col].type) {
    case ColumnType::Integer:
        return QString::number(v.toLongLong());
    case ColumnType::Floating:
        return num::general(v.toDouble());
    default:
        return v.toString();
    }
}

long long Cursor::asInteger(int col) const {
    return integerOf(col, value(col));
}

long long Cursor::rowInteger(int row, int col) const {
    return integerOf(col, rowValue(row, col));
}

long long Cursor::integerOf(int col, const QVariant& v) const {
    if (v.isNull())
        return 0;
    switch (columns_[col].type) {
    case ColumnType::Integer:
        return v.toLongLong();
    case ColumnType::Floating:
        // Floating values are rounded through num::roundHalfEven; text goes through num::parseInt.
        return num::roundHalfEven(v.toDouble());
    default:
        return num::parseInt(v.toString());
    }
}

long double Cursor::asFloat(int col) const {
    const QVariant v = value(col);
    if (v.isNull())
        return 0;
    switch (columns_[col].type) {
    case ColumnType::Integer:
        return static_cast<long double>(v.toLongLong());
    case ColumnType::Floating:
        return v.toDouble();
    default:
        return num::parseFloat(v.toString());
    }
}

// The value as stored for the column's type: qlonglong, double or QString.
QVariant Cursor::converted(int col, const QVariant& v) const {
    if (v.isNull())
        return {};
    // Text and Memo columns take the default branch and are stored as QString.
    switch (columns_[col].type) {
    case ColumnType::Integer:
        return QVariant(v.toLongLong());
    case ColumnType::Floating:
        return QVariant(v.toDouble());
    default:
        return QVariant(v.toString());
    }
}

void Cursor::writeColumn(int col, const QVariant& v) {
    requireOpen();
    if (!isEditing())
        throw KorvaError(
            QStringLiteral("Operação não permitida: o cursor %1 não está em edição nem em inclusão.")
                .arg(objectName()));
    // Stores v as given; the typed setters convert and check it first. changed_ drives the
    // UPDATE's column list, and modified_ makes finish() post.
    buffer_.values[col] = v;
    changed_[col] = true;
    modified_ = true;
    // The column index lets a MasterLink tell whether its link column changed.
    notifyRecord(col);
}

namespace {

[[noreturn]] void outOfRange(const ColumnDef& c, long long v) {
    throw KorvaError(
        QStringLiteral("O valor %1 está fora do intervalo do campo '%2' (inteiro de -2147483648 a "
                       "2147483647); nada foi gravado.")
            .arg(v)
            .arg(c.name));
}

// A number the column can hold: a double-precision value, not an infinity.
long double parseFieldFloat(const QString& text, const QString& column) {
    long double value = 0;
    try {
        value = num::parseFloat(text);
    } catch (const KorvaError&) {
        throw KorvaError(num::message(num::Message::NotANumberForField, text, column));
    }
    // Parsed as long double, a value such as 1e400 is finite but becomes infinite as double, so it
    // is checked after narrowing.
    if (!std::isfinite(static_cast<double>(value)))
        throw KorvaError(num::message(num::Message::NotANumberForField, text, column));
    return value;
}

} // namespace

void checkLength(const ColumnDef& c, const QString& text) {
    // Only Text columns have a length limit, counted in UTF-16 code units; Memo has none.
    if (c.type == ColumnType::Text && text.size() > c.size)
        throw KorvaError(
            QStringLiteral("O texto '%1' tem %2 caracteres, mais do que os %3 aceitos pelo campo '%4'; "
                           "nada foi gravado.")
                .arg(num::excerpt(text), QString::number(text.size()), QString::number(c.size), c.name));
}

void Cursor::setText(int col, const QString& text) {
    const ColumnDef& c = column(col);
    switch (c.type) {
    case ColumnType::Integer:
        // Blank or whitespace-only text clears a numeric column to NULL rather than failing to
        // parse.
        if (text.trimmed().isEmpty())
            writeColumn(col, QVariant());
        else
            writeColumn(col, QVariant(static_cast<qlonglong>(num::parseInt(text))));
        break;
    case ColumnType::Floating:
        if (text.trimmed().isEmpty())
            writeColumn(col, QVariant());
        else
            writeColumn(col, QVariant(static_cast<double>(parseFieldFloat(text, c.name))));
        break;
    case ColumnType::Text:
    case ColumnType::Memo:
        checkLength(c, text);
        writeColumn(col, QVariant(text));
        break;
    }
}

void Cursor::setInteger(int col, long long v) {
    const ColumnDef& c = column(col);
    switch (c.type) {
    case ColumnType::Integer:
        // Example: 3000000000 exceeds 2147483647 and throws before anything is written.
        if (v < INT32_MIN || v > INT32_MAX)
            outOfRange(c, v);
        writeColumn(col, QVariant(static_cast<qlonglong>(v)));
        break;
    case ColumnType::Floating:
        writeColumn(col, QVariant(static_cast<double>(v)));
        break;
    default:
        // A text column stores the decimal text, checked against the column length.
        setText(col, QString::number(v));
    }
}

void Cursor::setFloat(int col, long double v) {
    const ColumnDef& c = column(col);
    switch (c.type) {
    case ColumnType::Integer: {
        if (!std::isfinite(v))
            throw KorvaError(num::message(num::Message::InvalidOperation));
        // nearbyint rounds in the current rounding mode, to nearest-even by default: 2.5 becomes 2
        // and 3.5 becomes 4.
        const long double r = std::nearbyint(v);
        if (r < INT32_MIN || r > INT32_MAX)
            outOfRange(c, static_cast<long long>(std::clamp<long double>(r, -9e18L, 9e18L)));
        writeColumn(col, QVariant(static_cast<qlonglong>(r)));
        break;
    }
    case ColumnType::Floating:
        writeColumn(col, QVariant(static_cast<double>(v)));
        break;
    default:
        setText(col, num::general(v));
    }
}

void Cursor::clear(int col) {
    column(col);
    writeColumn(col, QVariant());
}

void Cursor::setValue(int col, const QVariant& v) {
    if (v.isNull()) {
        clear(col);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        setInteger(col, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(col, v.toDouble());
        break;
    // Other types, such as bool, go through their text into setText(), so a numeric column then
    // parses that text.
    default:
        setText(col, v.toString());
    }
}

void Cursor::addLink(DataLink* link) {
    // Duplicates are ignored, so each link hears each event once.
    if (!links_.contains(link))
        links_.append(link);
}

void Cursor::removeLink(DataLink* link) {
    links_.removeAll(link);
}

void Cursor::notifyRecord(int column, bool rowChanged) {
    const auto links = links_;
    for (DataLink* link : links)
        if (links_.contains(link))
            link->recordChanged(column);
    // A move to another row also emits rowChangedSignal; a change within the row notifies links
    // only.
    if (rowChanged)
        emit rowChangedSignal();
}

void Cursor::notifyActive() {
    const auto links = links_;
    for (DataLink* link : links)
        if (links_.contains(link))
            link->activeChanged();
    emit rowChangedSignal();
}

void Cursor::notifyDetailsFinish() {
    const auto links = links_;
    for (DataLink* link : links)
        if (links_.contains(link))
            link->checkBrowseMode();
}

void Cursor::notifyState() {
    const auto links = links_;
    for (DataLink* link : links)
        if (links_.contains(link))
            link->stateChanged();
    emit stateChangedSignal();
}

Cursor::Snapshot Cursor::snapshot() const {
    // Copies the navigation and editing state, not the table or statement, so restore() brings
    // back the same rows, position and pending edit without reading the file.
    Snapshot s;
    s.rows = rows_;
    s.current = current_;
    s.bof = bof_;
    s.eof = eof_;
    s.state = state_;
    s.buffer = buffer_;
    s.changed = changed_;
    s.insertAt = insertAt_;
    s.modified = modified_;
    s.filterValue = filterValue_;
    s.pinned = pinned_;
    return s;
}

void Cursor::restore(const Snapshot& saved) {
    rows_ = saved.rows;
    current_ = saved.current;
    bof_ = saved.bof;
    eof_ = saved.eof;
    state_ = saved.state;
    buffer_ = saved.buffer;
    changed_ = saved.changed;
    insertAt_ = saved.insertAt;
    modified_ = saved.modified;
    filterValue_ = saved.filterValue;
    pinned_ = saved.pinned;
    // MasterLinks are skipped, so restoring a master does not reload its detail cursors.
    const auto links = links_;
    for (DataLink* link : links)
        if (links_.contains(link) && !dynamic_cast<MasterLink*>(link))
            link->activeChanged();
    emit rowChangedSignal();
    notifyState();
}

QList<Cursor*> Cursor::details() const {
    QList<Cursor*> out;
    // Detail cursors are found through their MasterLinks among this cursor's links.
    for (DataLink* link : links_)
        if (auto* m = dynamic_cast<MasterLink*>(link))
            out << &m->detail();
    return out;
}

} // namespace korva::store
