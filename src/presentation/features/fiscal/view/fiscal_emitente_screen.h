#pragma once

#include <QMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qv {

struct FiscalEmitenteForm;

// The tenant's NF-e issuer: loaded when the screen opens and saved whole
// with one button. A read that failed is not "no issuer yet": the screen then
// offers to read again, and the save stays off until a read was answered, so
// blanks never overwrite an issuer the screen could not read.
class FiscalEmitenteScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalEmitenteScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> save();

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }

private:
    void buildForm(QWidget *page, QVBoxLayout *layout);
    void fill(const FiscalEmitenteForm &form);
    FiscalEmitenteForm readForm() const;
    void setMessage(const QString &text);
    void refreshButtons();

    QStackedWidget *m_body = nullptr;
    QWidget *m_formPage = nullptr;
    QLabel *m_message = nullptr;
    QMap<QString, QLineEdit *> m_fields;
    QComboBox *m_crt = nullptr;
    QComboBox *m_ambiente = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_retry = nullptr;
    bool m_loading = true;
    bool m_saving = false;
    // A read was answered (an issuer, none yet, or the schema marker).
    bool m_answered = false;
};

}  // namespace qv
