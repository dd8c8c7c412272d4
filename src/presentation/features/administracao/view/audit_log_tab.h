#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class AuditLogController;
class AuditRecordCard;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

// The "Auditoria" tab of the administration: the count with the refresh
// button, the filters (a card on wide windows, a drawer on windows at most
// 768 wide), and the list of records, each opening its detail. It shows what
// the controller holds; without the right to view the audit it shows the
// no-permission text instead.
class AuditLogTab : public QWidget {
    Q_OBJECT
public:
    explicit AuditLogTab(AuditLogController *controller, QWidget *parent = nullptr);

    static constexpr int kCompactWidth = 768;

    AuditLogController *controller() const { return m_controller; }
    bool isCompact() const;
    bool showsNoPermission() const;
    QList<AuditRecordCard *> cards() const;
    QLabel *countLabel() const { return m_count; }
    // The text the list area shows instead of cards (message, error, empty list).
    QString listMessage() const;
    QLineEdit *numeroField() const { return m_numero; }
    QAction *limparNumeroAction() const { return m_limparNumero; }
    QComboBox *areaBox() const { return m_area; }
    QComboBox *tipoBox() const { return m_tipo; }
    QPushButton *dataInicioButton() const { return m_inicio; }
    QPushButton *dataFimButton() const { return m_fim; }
    QPushButton *limparFiltrosButton() const { return m_limpar; }
    QWidget *drawerHeader() const { return m_drawerHeader; }
    QLabel *drawerSummary() const { return m_drawerSummary; }

    // Re-reads the user's right (the session changed).
    void refreshRight();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilters();
    void arrangeFilters();
    void sync();
    void rebuildCards();
    void slideDrawer(bool open, bool animate);
    QCoro::Task<> selecionarData(bool inicio);
    QCoro::Task<> abrirDetalhe(int index);

    QPointer<AuditLogController> m_controller;
    QStackedWidget *m_rightPages = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_noPermission = nullptr;

    QLabel *m_count = nullptr;
    QWidget *m_ring = nullptr;
    QToolButton *m_refresh = nullptr;

    QWidget *m_filterCard = nullptr;
    QVBoxLayout *m_filterLayout = nullptr;
    QWidget *m_drawerHeader = nullptr;
    QLabel *m_drawerTitle = nullptr;
    QLabel *m_drawerSummary = nullptr;
    QLabel *m_drawerArrow = nullptr;
    QLabel *m_desktopTitle = nullptr;
    QLabel *m_desktopNote = nullptr;
    QLabel *m_compactNote = nullptr;
    QWidget *m_areaField = nullptr;
    QWidget *m_tipoField = nullptr;
    QWidget *m_numeroFieldBox = nullptr;
    QComboBox *m_area = nullptr;
    QComboBox *m_tipo = nullptr;
    QLineEdit *m_numero = nullptr;
    QAction *m_limparNumero = nullptr;
    QAction *m_buscaNumero = nullptr;
    QPushButton *m_inicio = nullptr;
    QPushButton *m_fim = nullptr;
    QPushButton *m_limpar = nullptr;
    QuarvDialogPrimaryButton *m_aplicar = nullptr;
    QWidget *m_filterRows = nullptr;
    QPropertyAnimation *m_drawer = nullptr;
    std::optional<bool> m_drawerOpen;

    QStackedWidget *m_listPages = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_errorText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_cardsBox = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QLabel *m_message = nullptr;

    int m_shownVersion = -1;
    bool m_compactShown = false;
    bool m_arranged = false;
    bool m_ignorarNumero = false;
};

}  // namespace qv
