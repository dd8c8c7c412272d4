#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qv {

// An error that carries one message and nothing else; what() answers the message
// in UTF-8. The generic errors below derive from it and differ only by type, so
// a handler can tell them apart.
class MessageError : public std::exception {
public:
    explicit MessageError(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

}  // namespace qv
