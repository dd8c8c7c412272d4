#pragma once

#include "domain/entities/company_profile.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace qv {

class FormTextField;
class QuarvProgressRing;
class ScreenPageFrame;
class QuarvUnsavedPopScope;

// "Dados da empresa": where an administrator of the tenant edits the company
// data receipts and PDF reports print (registration, address with a lookup by
// postal code, contacts, fiscal data) and the switch that puts them on PDF
// reports. Saving checks the CNPJ (numeric or alphanumeric), passes the
// write-context guard of the unit and needs a Master or Admin user; leaving
// with unsaved edits asks first.
class CompanyProfileSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Dados da empresa");
    static inline const QString kSaveLabel = QStringLiteral("Salvar");
    static inline const QString kLoadLabel = QStringLiteral("Carregar dados");
    static inline const QString kLookupLabel = QStringLiteral("Buscar CEP");
    static inline const QString kPdfSwitchLabel = QStringLiteral("Exibir dados da empresa nos relatórios PDF");
    static inline const QString kWriteLabel = QStringLiteral("salvar os dados da empresa");
    static inline const QString kSaved = QStringLiteral("Dados da empresa salvos com sucesso.");
    static inline const QString kSavedLocally =
        QStringLiteral("Aviso: nao foi possivel sincronizar com o servidor agora. Os dados ficaram salvos localmente.");
    static inline const QString kNotPrivileged =
        QStringLiteral("Apenas usuários Master/Admin podem alterar os dados da empresa.");
    static inline const QString kMissingData =
        QStringLiteral("Os dados da empresa ainda não foram cadastrados. Preencha e salve para que apareçam nos "
                       "cupons e nos relatórios.");
    static inline const QString kCepNeedsEightDigits = QStringLiteral("Informe um CEP com 8 dígitos.");
    static inline const QString kCepNotFound = QStringLiteral("CEP não encontrado.");
    static inline const QString kCepUnexpected = QStringLiteral("Resposta inesperada do serviço de CEP.");
    static inline const QString kCepUnreachable =
        QStringLiteral("Não foi possível consultar o CEP agora. Preencha o endereço manualmente.");
    static inline const QString kPendingNotice =
        QStringLiteral("Estes dados estão salvos só neste computador e ainda não chegaram ao servidor. Eles serão "
                       "enviados de novo ao abrir esta tela ou ao salvar.");

    // The eighteen text fields, in the order of the edit snapshot.
    enum Field {
        legalName,
        tradeName,
        cnpj,
        cep,
        street,
        number,
        complement,
        district,
        city,
        state,
        phone,
        email,
        mobile,
        whatsapp,
        inscricaoEstadual,
        inscricaoMunicipal,
        regimeTributario,
        cnaePrincipal,
        fieldCount,
    };

    explicit CompanyProfileSettingsScreen(QWidget *parent = nullptr);

    FormTextField *field(Field which) const { return m_fields.at(which); }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isLookingUpCep() const { return m_lookingUpCep; }
    // Whether the shown data wait, kept on this computer, to be sent.
    bool showsPendingNotice() const;
    // Whether the form differs from what was last loaded or saved.
    bool isCompanyDirty() const;
    QuarvUnsavedPopScope *unsavedScope() const { return m_scope; }
    // Whether the navigator below this page can go back (shows the title
    // bar's back button outside the application shell).
    void setCanGoBack(bool canGoBack);

    // Saves the form (the "Salvar" button and the save of the unsaved-changes
    // question); true when the data were saved, here or on the service.
    QCoro::Task<bool> saveProfile();

Q_SIGNALS:
    // Leaving was approved (through the unsaved-changes question): the host
    // goes back. The result is the settings tab chosen (1 for "Experiência"),
    // or nothing for a plain back.
    void closeRequested(QVariant result);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildTitleBar(ScreenPageFrame &frame);
    QWidget *buildShellTop();
    FormTextField *makeField(Field which, const QString &label);
    QCoro::Task<> loadProfile();
    QCoro::Task<> importFromService();
    QCoro::Task<> lookupCep();
    QCoro::Task<> goBack(QVariant result);
    QString companySnapshot() const;
    bool validateForm();
    void revealFirstError();
    void updatePendingNotice();
    bool isPrivilegedUser() const;
    QString text(Field which) const;
    void setText(Field which, const QString &value);
    void fillFrom(const CompanyProfile &profile);
    void setLoading(bool loading);
    void setSaving(bool saving);
    void setLookingUpCep(bool lookingUp);
    void updateButtons();
    void updateFrame();
    bool isInsideShell() const;

    std::array<FormTextField *, fieldCount> m_fields{};
    QuarvUnsavedPopScope *m_scope = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_titleBar = nullptr;
    QToolButton *m_titleBack = nullptr;
    QWidget *m_shellTop = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_missingData = nullptr;
    QLabel *m_pendingNotice = nullptr;
    QScrollArea *m_formScroll = nullptr;
    QCheckBox *m_pdfSwitch = nullptr;
    QPushButton *m_lookupButton = nullptr;
    QuarvProgressRing *m_lookupRing = nullptr;
    QPushButton *m_loadButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QuarvProgressRing *m_saveRing = nullptr;

    bool m_loading = true;
    bool m_saving = false;
    bool m_lookingUpCep = false;
    bool m_canGoBack = false;
    std::optional<QString> m_baseline;
};

}  // namespace qv
