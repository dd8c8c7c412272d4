#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace qv {

// A text that a form owns and hands to the field blocks it shows, so the value
// survives the widgets that edit it (a step that is left, a section rebuilt).
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QObject *parent = nullptr) : QObject(parent) {}

    QString text() const { return m_text; }
    // Emits textChanged only when the text differs.
    void setText(const QString &text);
    void clear() { setText(QString()); }

    // Keeps the field and the controller equal in both directions for as long
    // as both live; the field takes the controller's text at once.
    static void bind(QLineEdit *field, TextController *controller);

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};

}  // namespace qv
