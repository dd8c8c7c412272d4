#pragma once

// The files the service keeps for one order (payment proofs, fiscal-note
// files, signed digital terms): listed, opened, added from disk and deleted.
// A modal sheet over the window; the caller checks the view right first and
// passes the add and delete rights.
//
// The last list shown for each order is kept for the session of the unit
// (dropped at logout and unit switch), so a sheet opens at once with it and
// refreshes quietly. Downloaded files other than PDFs are written to a private
// temporary folder under a safe bare name and handed to the system's program
// only for document and image types; only web links go to the browser.
#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qv {

class QuarvProgressRing;

struct OrderAttachmentsSheetOptions {
    QString orderNumber;  // as the orders list shows it
    bool canAdd = false;
    bool canDelete = false;
};

struct OrderAttachmentsSheetTexts {
    static inline const QString kTitlePrefix = QStringLiteral("Comprovantes - Pedido ");
    static inline const QString kAdd = QStringLiteral("Adicionar comprovante");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kEmpty = QStringLiteral("Nenhum comprovante encontrado.");
    static inline const QString kLoadFailed = QStringLiteral("Não foi possível carregar os anexos.");
    static inline const QString kOpenPdf = QStringLiteral("Abrir PDF no app");
    static inline const QString kOpenFile = QStringLiteral("Abrir arquivo");
    static inline const QString kDelete = QStringLiteral("Excluir comprovante");
    static inline const QString kLoadingImage = QStringLiteral("Carregando imagem...");
    static inline const QString kLoadingPdf = QStringLiteral("Carregando PDF...");
    static inline const QString kLoadingFile = QStringLiteral("Carregando anexo...");
    static inline const QString kImageFailed = QStringLiteral("Não foi possível carregar a imagem no app.");
    static inline const QString kOpenInBrowser = QStringLiteral("Abrir no navegador");
    static inline const QString kOpenFailed = QStringLiteral("Não foi possível abrir o anexo.");
    static inline const QString kNothingDownloaded = QStringLiteral("Não foi possível carregar o anexo.");
    static inline const QString kLinkFailed = QStringLiteral("Não foi possível abrir o arquivo.");
    static inline const QString kPickTipoTitle = QStringLiteral("Tipo de comprovante");
    static inline const QString kPickOrigemTitle = QStringLiteral("Adicionar comprovante");
    static inline const QString kTipoPix = QStringLiteral("Comprovante PIX");
    static inline const QString kTipoNfe = QStringLiteral("Nota Fiscal");
    static inline const QString kOrigemFile = QStringLiteral("Carregar arquivo (PDF/Foto)");
    static inline const QString kPickFailed = QStringLiteral("Não foi possível selecionar o arquivo.");
    static inline const QString kReadFailed = QStringLiteral("Não foi possível ler o arquivo selecionado.");
    static inline const QString kDuplicate = QStringLiteral("Upload duplicado detectado e ignorado.");
    static inline const QString kUploadFailed = QStringLiteral("Falha ao enviar comprovante. Tente novamente.");
    static inline const QString kUploaded = QStringLiteral("Comprovante enviado com sucesso!");
    static inline const QString kDeleteTitle = QStringLiteral("Excluir comprovante");
    static inline const QString kDeleteConfirm = QStringLiteral("Excluir");
    static inline const QString kDeleted = QStringLiteral("Comprovante excluído.");
    static inline const QString kDeleteFailed = QStringLiteral("Falha ao excluir comprovante.");
    static inline const QString kPdfTitle = QStringLiteral("Anexo PDF");
    static inline const QString kUnnamed = QStringLiteral("Arquivo");
};

// The last list shown per order number, for the session of one unit.
class OrderAttachmentsCache {
public:
    static constexpr auto kScopeLifetime = ScopeLifetime::session;
    static OrderAttachmentsCache &current();

    QList<QJsonObject> list(const QString &orderNumber) const { return m_lists.value(orderNumber); }
    void store(const QString &orderNumber, QList<QJsonObject> list) { m_lists.insert(orderNumber, std::move(list)); }

private:
    QMap<QString, QList<QJsonObject>> m_lists;
};

class OrderAttachmentsSheet : public QWidget {
    Q_OBJECT
public:
    // A re-sent upload of the same file and kind is refused this long after
    // the last successful one.
    static constexpr qint64 kDuplicateWindowMs = 20000;

    explicit OrderAttachmentsSheet(OrderAttachmentsSheetOptions options, QWidget *parent = nullptr);

    // The private folder downloads are written to (created on first use, the
    // user's alone, removed when the program ends).
    static QString downloadFolder();

    QList<QJsonObject> attachments() const { return m_attachments; }
    bool loading() const { return m_loading; }
    bool uploading() const { return m_uploading; }

    // Starts the first load (or shows the cached list and refreshes quietly).
    void start();
    QCoro::Task<> load(bool silent = false);
    QCoro::Task<> addAttachment();
    QCoro::Task<> openAttachment(QJsonObject record);
    QCoro::Task<> deleteAttachment(QJsonObject record);

Q_SIGNALS:
    void loadFinished();

private:
    QCoro::Task<> loadInternal(bool silent);
    QCoro::Task<> openImage(QString name, QString url);
    QCoro::Task<> openFile(QJsonObject record, QString name, QString url);
    QCoro::Task<> openPdfInApp(QString name, QByteArray bytes);
    void openUrl(const QString &url);
    void showAttachments(QList<QJsonObject> list);
    void render();
    void notice(const QString &text);

    OrderAttachmentsSheetOptions m_options;
    SalesLocalDataSource m_dataSource;
    QList<QJsonObject> m_attachments;
    bool m_loading = true;
    bool m_uploading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_lastUploadSignature;
    std::optional<QDateTime> m_lastUploadAt;
    int m_loadSeq = 0;
    bool m_loadInFlight = false;

    QuarvProgressRing *m_uploadRing = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};

// Shows the sheet and completes when it is closed.
QCoro::Task<> showOrderAttachmentsSheet(QWidget *context, OrderAttachmentsSheetOptions options);

}  // namespace qv
