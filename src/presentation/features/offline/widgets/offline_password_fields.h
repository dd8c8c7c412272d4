#pragma once

// The body shared by the offline dialogs that ask for passwords: captioned
// password fields, a small grey hint and a red error line, shown in the lock
// dialog that a click outside does not close.
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QShowEvent;
class QVBoxLayout;

namespace qv {

class OfflinePasswordFieldsBody : public QWidget {
public:
    explicit OfflinePasswordFieldsBody(QWidget *parent = nullptr);

    // The primary action: checks the fields and closes the dialog with its
    // result, or shows what is wrong.
    virtual void submit() = 0;
    // The secondary action: closes the dialog with no result.
    void cancel();

protected:
    // A caption and its password field below it; typing in it clears the error.
    QLineEdit *addField(const QString &label, const QString &name);
    QLabel *addHint(const QString &text);
    // The error line, hidden until setError() gives it a text.
    void addErrorLine(const QString &name);
    // Shows the text on the error line; an empty text hides it.
    void setError(const QString &text);

    // Enter in a field: by default the focus moves to the next field and the
    // last one submits.
    virtual void enterPressed(QLineEdit *field);

    // The first field takes the focus when the dialog appears.
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QVector<QLineEdit *> m_fields;
    QLabel *m_error = nullptr;
};

// Shows the body in the lock dialog with the two actions (secondary first,
// then primary) and completes with what the body closed the dialog with.
// Takes the body.
QCoro::Task<std::optional<QVariant>> showOfflinePasswordFieldsDialog(QWidget *context, OfflinePasswordFieldsBody *body,
                                                                     QString title, QString message, qreal maxWidth,
                                                                     QString secondaryLabel, QString primaryLabel);

}  // namespace qv
