#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLineEdit;

namespace qv {

// Formats a Brazilian phone number while it is typed: "(DD) NNNNN-NNNN".
class BrazilPhoneInputFormatter : public QObject {
    Q_OBJECT
public:
    struct Value {
        QString text;
        int cursor = 0;

        bool operator==(const Value &other) const = default;
    };

    // Keeps the field masked from now on (the formatter becomes its child).
    static BrazilPhoneInputFormatter *attach(QLineEdit *field);

    // The new text reduced to its digits and masked, the caret at its end; the
    // old value is not used.
    static Value formatEditUpdate(const Value &oldValue, const Value &newValue);

    // Only the digits; none when there are none.
    static std::optional<QString> normalizePhone(const QString &text);
    // The mask of a stored phone's digits ("" for none).
    static QString formatPhone(const std::optional<QString> &phone);
    // "(" two digits ") " up to five digits "-" up to four, from the first 11 digits.
    static QString applyBrazilPhoneMask(const QString &digits);

private:
    explicit BrazilPhoneInputFormatter(QLineEdit *field);
    void reformat();

    QLineEdit *m_field;
    bool m_applying = false;
};

}  // namespace qv
