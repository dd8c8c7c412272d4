#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

// A labelled text field of the administration forms: label, the editor (one
// line, obscured or several lines), a help line under it, and the validation
// message that takes the help line's place while the text is refused.
class FormTextField : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString &text)>;

    struct Config {
        QString label;
        QString helper;
        QString hint;
        QuarvIcon icon;
        // A fixed text shown before the typed one ("@"), not part of the value
        // (one-line fields).
        QString prefix;
        bool obscured = false;
        int minLines = 1;  // above 1: a multi-line editor of minLines to maxLines
        int maxLines = 1;
        Validator validator;
        Qt::InputMethodHints inputHints = Qt::ImhNone;
    };

    explicit FormTextField(Config config, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The editor: a QLineEdit, or a QPlainTextEdit for several lines.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QString label() const { return m_config.label; }

    // Runs the validator and shows its message; true when the text is accepted.
    bool validate();
    std::optional<QString> errorText() const { return m_error; }
    // Shows a message of the caller's own in the validation message's place
    // (none clears it) until the next validate().
    void setErrorText(std::optional<QString> error);

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showMessage();

    Config m_config;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_helper = nullptr;
    std::optional<QString> m_error;
};

// A labelled drop-down of texts.
class FormDropdownField : public QWidget {
    Q_OBJECT
public:
    explicit FormDropdownField(QString label, QWidget *parent = nullptr);

    // Replaces the options and shows the given one (added when missing).
    void setOptions(const QStringList &options, const QString &current);
    QString current() const;
    QStringList options() const;
    QComboBox *comboBox() const { return m_combo; }

Q_SIGNALS:
    // A choice made by the user (not by setOptions).
    void chosen(const QString &option);

private:
    QComboBox *m_combo = nullptr;
    bool m_filling = false;
};

}  // namespace qv
