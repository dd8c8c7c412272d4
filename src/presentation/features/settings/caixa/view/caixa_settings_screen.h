#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qv {

class QuarvUnsavedPopScope;
class ScreenTitleBar;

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
// the file, and a save that did not reach it is told as a failure (the values
// then hold in memory for this run, and the screen keeps its edits).
class CaixaSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Configurações do Caixa");
    static inline const QString kSave = QStringLiteral("Salvar configuração");
    static inline const QString kSaved = QStringLiteral("Configuração do caixa salva com sucesso");
    static inline const QString kLoadFailed = QStringLiteral("Falha ao carregar configuração do caixa");
    static inline const QString kSaveFailed = QStringLiteral("Nao foi possivel salvar a configuracao.");
    static inline const QString kNotWritten =
        QStringLiteral("Não foi possível salvar as configurações do caixa neste computador.");
    // The background reader's row where no host side answers its channel.
    static inline const QString kScannerUnavailable = QStringLiteral("indisponível neste computador");
    static inline const QString kHint =
        QStringLiteral("Recomendação: use Híbrido para exigir caixa aberto somente quando a forma de pagamento for "
                       "dinheiro.");

    explicit CaixaSettingsScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const CaixaSettingsValues &values() const { return m_values; }
    // False while loading and until a read or a save succeeded.
    bool isDirty() const;
    QuarvUnsavedPopScope *unsavedScope() const { return m_scope; }
    // Whether the way back shows (a page pushed over another, or in the shell).
    void setCanGoBack(bool canGoBack);

    QCoro::Task<> load();
    // True when every value reached the file.
    QCoro::Task<bool> save();

    // The values as one text: the six joined by "|", the switches as "true"/"false".
    static QString snapshot(const CaixaSettingsValues &values);

signals:
    void closeRequested();

private:
    QWidget *buildCard(QWidget *parent);
    void render();

    CaixaSettingsValues m_values;
    QString m_savedSnapshot;  // empty until a read or a save succeeded
    bool m_loading = true;
    bool m_saving = false;
    bool m_rendering = false;
    bool m_scannerAvailable = true;

    ScreenTitleBar *m_bar = nullptr;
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
