#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QPushButton;
class QStackedWidget;

namespace qv {

class QuarvUnsavedPopScope;

// The six values the screen edits.
struct CaixaSettingsValues {
    bool active = true;
    QString mode = QStringLiteral("hibrido");
    QString operationMode = QStringLiteral("transferencia_e_dinheiro");
    bool requirePix = false;
    QString purchaseReceipt = QStringLiteral("perguntar");
    bool backgroundScanner = false;

    bool operator==(const CaixaSettingsValues &other) const = default;
};

// "Configurações do Caixa": the cash desk settings of this computer, kept in
// the local configuration file. The six values are written in one rewrite of
// the file, and a save that did not reach it is told as a failure.
class CaixaSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit CaixaSettingsScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const CaixaSettingsValues &values() const { return m_values; }
    bool isDirty() const;
    QuarvUnsavedPopScope *unsavedScope() const { return m_scope; }

    QCoro::Task<> load();
    // True when every value reached the file.
    QCoro::Task<bool> save();

    // The values as one text: the six joined by "|", the switches as "true"/"false".
    static QString snapshot(const CaixaSettingsValues &values);

signals:
    void closeRequested();

private:
    void render();

    CaixaSettingsValues m_values;
    QString m_savedSnapshot;  // empty until a read or a save succeeded
    bool m_loading = true;
    bool m_saving = false;
    bool m_rendering = false;

    QStackedWidget *m_body = nullptr;
    QCheckBox *m_activeSwitch = nullptr;
    QComboBox *m_modeBox = nullptr;
    QComboBox *m_operationBox = nullptr;
    QCheckBox *m_requirePixSwitch = nullptr;
    QComboBox *m_receiptBox = nullptr;
    QCheckBox *m_scannerSwitch = nullptr;
    QPushButton *m_saveButton = nullptr;
    QuarvUnsavedPopScope *m_scope = nullptr;
};

}  // namespace qv
