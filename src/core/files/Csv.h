#pragma once

// The CSV files the program writes for spreadsheet programs and peers: UTF-8 with a byte-order
// mark, ";" between fields, CR LF after every line, a field quoted ("…", a quote doubled) only
// when it holds ";", a quote or a line break. Reading takes the same back.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korva::csv {

QString field(const QString& text);
QByteArray document(const QStringList& header, const QList<QStringList>& rows);

// The lines of such a document, each split into its fields; none when it is not one (no byte-order
// mark needed; an unclosed quote, a line not ended by CR LF at the end are refused).
std::optional<QList<QStringList>> parse(QByteArrayView bytes);

} // namespace korva::csv
