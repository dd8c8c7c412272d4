#pragma once

#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;
class QPushButton;

namespace qv {

// Creates or edits one operation nature. Pushed as a full page; after a save
// the page pops with the service's record (a QJsonObject), else with nothing.
class FiscalNaturezaFormPage : public QWidget {
    Q_OBJECT
public:
    explicit FiscalNaturezaFormPage(std::optional<QJsonObject> natureza, QWidget *parent = nullptr);

    QCoro::Task<> save();
    bool isSaving() const { return m_saving; }

signals:
    // The record the service saved (also the page's pop value).
    void saved(const QJsonObject &natureza);

private:
    std::optional<QJsonObject> m_natureza;
    QMap<QString, QLineEdit *> m_fields;
    QPushButton *m_save = nullptr;
    bool m_saving = false;
};

}  // namespace qv
