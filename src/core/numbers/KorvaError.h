#pragma once

#include <QString>
#include <exception>
#include <string>

namespace korva {

// The one exception type of the system: parsing, arithmetic and database failures all
// carry the message the user is to see in the standard error box. `details` holds what the
// layer below said in its own words (a database's English reason, an integrity report), shown
// only in the box's details part.
class KorvaError : public std::exception {
public:
    explicit KorvaError(QString message, QString details = {})
        : message_(std::move(message)), details_(std::move(details)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const QString& details() const noexcept { return details_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    QString details_;
    std::string utf8_;
};

} // namespace korva
