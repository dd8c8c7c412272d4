#pragma once

// The payee's registration sheet ("Cadastro de Conta PIX"): personal data,
// address, PIX keys and bank accounts, photo and documents, edited one card at
// a time and written together by "Salvar Conta PIX". Nothing is sent while
// editing; the sheet keeps the texts last loaded and marked working copies of
// the keys, accounts and files, so it always knows what is unsaved.
//
// A save writes one call at a time in a fixed order and stops at the first
// failure. Each pending change is cleared as soon as its own call succeeded,
// so saving again after a failure sends only what is still missing.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

class EnderecoFormFields;
class QuarvUnsavedPopScope;
class TextController;

enum class PixFichaSecao { dados, endereco, pagamento, documentos };

struct UserDetailSheetTexts {
    static inline const QString kTitle = QStringLiteral("Cadastro de Conta PIX");
    static inline const QString kSubtitle =
        QStringLiteral("Cadastre uma conta PIX para facilitar o recebimento e pagamento de valores.");
    static inline const QString kSemDocumento = QStringLiteral("Este usuário não possui CPF/CNPJ cadastrado");
    static inline const QString kCadastroIncompleto = QStringLiteral("Cadastro incompleto");
    static inline const QString kDados = QStringLiteral("Dados Pessoais");
    static inline const QString kDadosHint =
        QStringLiteral("Toque no lápis para editar. Sair guarda nesta tela. Salvar grava.");
    static inline const QString kEndereco = QStringLiteral("Endereço");
    static inline const QString kEnderecoHint = QStringLiteral("Toque no lápis para editar. Salvar grava a alteração.");
    static inline const QString kEnderecoValidado = QStringLiteral("Endereço validado");
    static inline const QString kPagamento = QStringLiteral("Dados de Pagamento");
    static inline const QString kPagamentoHint =
        QStringLiteral("Toque no lápis para incluir, trocar ou remover. Salvar grava.");
    static inline const QString kSair = QStringLiteral("Sair");
    static inline const QString kEditar = QStringLiteral("Editar");
    static inline const QString kNome = QStringLiteral("Nome *");
    static inline const QString kDocumento = QStringLiteral("CPF/CNPJ *");
    static inline const QString kTelefone = QStringLiteral("Telefone *");
    static inline const QString kContato = QStringLiteral("Contato");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kSalvar = QStringLiteral("Salvar Conta PIX");
    static inline const QString kSalvando = QStringLiteral("Salvando...");
    static inline const QString kSairSemSalvar = QStringLiteral("Sair sem salvar");

    // Payment card.
    static inline const QString kChavesPix = QStringLiteral("Chaves PIX");
    static inline const QString kSemChaves = QStringLiteral("Nenhuma chave PIX cadastrada.");
    static inline const QString kAdicionarChave = QStringLiteral("Adicionar chave PIX");
    static inline const QString kContas = QStringLiteral("Contas bancárias");
    static inline const QString kSemContas = QStringLiteral("Nenhuma conta bancária cadastrada.");
    static inline const QString kAdicionarConta = QStringLiteral("Adicionar conta");
    static inline const QString kPrincipal = QStringLiteral("Principal");
    static inline const QString kOpcoesChave = QStringLiteral("Opções da chave PIX");
    static inline const QString kDefinirPrincipal = QStringLiteral("Definir como chave principal");
    static inline const QString kEditarChave = QStringLiteral("Editar chave PIX");
    static inline const QString kRemoverChave = QStringLiteral("Remover chave PIX");
    static inline const QString kContaPrincipal = QStringLiteral("Conta principal");
    static inline const QString kMarcarPrincipal = QStringLiteral("Marcar como principal");
    static inline const QString kRemoverConta = QStringLiteral("Remover conta");
    static inline const QString kRemoverContaTitle = QStringLiteral("Remover conta bancária");
    static inline const QString kRemoverChaveMsg = QStringLiteral("Confirme com o código para remover esta chave PIX.");
    static inline const QString kRemoverContaMsg =
        QStringLiteral("Confirme com o código para remover esta conta bancária.");
    static inline const QString kRemover = QStringLiteral("Remover");
    static inline const QString kChaveQrRecebida = QStringLiteral("Chave PIX recebida pelo QR Code.");
    static inline const QString kChaveDocNaoEditavel = QStringLiteral("Chaves PIX de CPF/CNPJ não podem ser editadas.");

    // Photo and documents.
    static inline const QString kFotoTitle = QStringLiteral("Foto de identificação");
    static inline const QString kFotoHint =
        QStringLiteral("Faça o upload de uma foto do documento ou selfie para validação.");
    static inline const QString kFotoButton = QStringLiteral("Foto (câmera/galeria)");
    static inline const QString kImagemAnexada = QStringLiteral("Imagem anexada");
    static inline const QString kFotoSeraRemovida = QStringLiteral("A foto atual será removida ao salvar.");
    static inline const QString kDocumentosTitle = QStringLiteral("Documentos (criptografados)");
    static inline const QString kDocumentosHintVer =
        QStringLiteral("O lápis libera Editar e Excluir. Ver o arquivo continua auditado. Salvar grava.");
    static inline const QString kDocumentosHintSemVer =
        QStringLiteral("O lápis libera enviar, editar e excluir. Ver o arquivo é só Gerente/Master.");
    static inline const QString kDocumentosCadastrados = QStringLiteral(" documento(s) cadastrado(s).");
    static inline const QString kNenhumDocumento = QStringLiteral("Nenhum documento.");
    static inline const QString kEnviarDocumento = QStringLiteral("Enviar documento");
    static inline const QString kCriptografado = QStringLiteral("Criptografado");
    static inline const QString kVer = QStringLiteral("Ver");
    static inline const QString kExcluir = QStringLiteral("Excluir");
    static inline const QString kSeraEnviado = QStringLiteral(" · será enviado ao salvar");
    static inline const QString kRemoverDocumento = QStringLiteral("Remover documento");
    static inline const QString kRemoverDocumentoMsg = QStringLiteral("O documento será excluído ao salvar o cadastro.");
    static inline const QString kDocumentoSeraTrocado = QStringLiteral("O documento será trocado ao salvar.");
    static inline const QString kArquivoIlegivel = QStringLiteral("Nao foi possivel ler o arquivo.");

    // Saving.
    static inline const QString kNadaParaSalvar = QStringLiteral("Nenhuma alteração para salvar.");
    static inline const QString kDadosSalvosEnderecoFalhou = QStringLiteral("Dados salvos, mas falhou o endereço.");
    static inline const QString kErroSalvarUsuario = QStringLiteral("Erro ao salvar usuário.");
    static inline const QString kFalhaEndereco = QStringLiteral("Falha ao salvar endereco.");
    static inline const QString kErroRemoverChave = QStringLiteral("Erro ao remover chave PIX.");
    static inline const QString kErroAtualizarChave = QStringLiteral("Erro ao atualizar chave PIX.");
    static inline const QString kErroAdicionarChave = QStringLiteral("Erro ao adicionar chave PIX.");
    static inline const QString kErroMarcarChave = QStringLiteral("Erro ao marcar PIX como principal.");
    static inline const QString kErroRemoverConta = QStringLiteral("Erro ao remover conta.");
    static inline const QString kErroAdicionarConta = QStringLiteral("Erro ao adicionar conta bancária.");
    // Followed by what went wrong, when the service failed (not a refusal of
    // the data as already registered).
    static inline const QString kFalhaSalvarChaves = QStringLiteral("Não foi possível salvar as chaves PIX.");
    static inline const QString kFalhaSalvarContas = QStringLiteral("Não foi possível salvar as contas bancárias.");
    static inline const QString kErroMarcarConta = QStringLiteral("Erro ao marcar conta como principal.");
    static inline const QString kFalhaFoto = QStringLiteral("Falha ao enviar foto.");
    static inline const QString kFalhaExcluirDocumento = QStringLiteral("Falha ao excluir documento.");
    static inline const QString kFalhaEnviarDocumento = QStringLiteral("Falha ao enviar documento.");
    static inline const QString kSemPermissaoDocumentos = QStringLiteral("Sem permissao para documentos.");
    static inline const QString kCadastroSalvoTitle = QStringLiteral("Cadastro salvo");
    static inline const QString kCadastroSalvo = QStringLiteral("Cadastro salvo com sucesso.");
    static inline const QString kOk = QStringLiteral("OK");
};

// A file picked for upload, not yet sent.
struct DocumentoPendente {
    QByteArray bytes;
    QString mime;
    QString name;
};

struct UserDetailSheetOptions {
    SalesLocalDataSource dataSource;
    // After the sheet wrote something on the service.
    std::function<void()> onChanged;
    bool startInEditMode = false;
    bool dialogMode = true;
};

class UserDetailSheet : public QWidget {
    Q_OBJECT
public:
    UserDetailSheet(QJsonObject usuario, UserDetailSheetOptions options, QWidget *parent = nullptr);
    ~UserDetailSheet() override;

    // The MIME type sent for a picked file name.
    static QString mimeForFileName(const QString &fileName);
    // An id as the service may send it: number, truncated number or text.
    static qint64 asId(const QJsonValue &value);

    // Writes every pending change; true when all were written and the sheet
    // reloaded. A call while a save runs does nothing and answers false.
    QCoro::Task<bool> saveAll();
    // The footer button: saves, then closes the sheet.
    QCoro::Task<> onFooterSave();
    // Re-reads the payee; pending edits stay unless forced.
    QCoro::Task<> refreshUser(bool force = false);

    const QJsonObject &user() const { return m_user; }
    bool isSaving() const { return m_saving; }
    std::optional<PixFichaSecao> secaoAtiva() const { return m_secaoAtiva; }
    void entrarSecao(PixFichaSecao secao);
    void sairSecao();

    bool dadosDirty() const;
    bool enderecoDirty() const;
    bool pixDirty() const;
    bool contaDirty() const;
    bool docsDirty() const;
    bool hasUnsaved() const;
    bool enderecoValidado() const;

    // The working copies, with their markers.
    const QList<QJsonObject> &pix() const { return m_pix; }
    const QList<QJsonObject> &contas() const { return m_contas; }
    // The keys the sheet holds now, removals left out, as the key form reads them.
    QList<QJsonObject> chavesDaFicha() const;
    const QList<QJsonObject> &documentos() const { return m_documentos; }
    const QList<DocumentoPendente> &documentosPendentes() const { return m_documentosPendentes; }
    const QList<qint64> &documentosExcluir() const { return m_documentosExcluir; }
    bool removerFoto() const { return m_removerFoto; }
    const std::optional<QByteArray> &novaFoto() const { return m_novaFoto; }

    // Edits of the working copies (what the cards' controls do once the
    // user's choice is known).
    // A key the sheet already holds (saved or not, and not removed) is not
    // added a second time.
    void adicionarChave(const QString &chave, const QString &tipo);
    void alterarChave(qint64 id, const QString &chave, const QString &tipo);
    void removerChave(qint64 id);
    void definirChavePrincipal(qint64 id);
    void adicionarConta(const QJsonObject &conta);
    void removerConta(qint64 id);
    void definirContaPrincipal(qint64 id);
    void adicionarDocumento(DocumentoPendente documento);
    void trocarDocumentoPendente(int index, DocumentoPendente documento);
    void trocarDocumentoSalvo(qint64 id, DocumentoPendente documento);
    void excluirDocumentoSalvo(qint64 id);
    void descartarDocumentoPendente(int index);
    void escolherFoto(QByteArray bytes, QString name);
    void descartarFoto();

    TextController *nomeCtrl() const { return m_nomeCtrl; }
    TextController *cpfCtrl() const { return m_cpfCtrl; }
    TextController *telefoneCtrl() const { return m_telefoneCtrl; }
    TextController *cepCtrl() const { return m_cepCtrl; }
    TextController *logradouroCtrl() const { return m_logradouroCtrl; }
    TextController *numeroCtrl() const { return m_numeroCtrl; }
    TextController *complementoCtrl() const { return m_complementoCtrl; }
    TextController *bairroCtrl() const { return m_bairroCtrl; }
    TextController *cidadeCtrl() const { return m_cidadeCtrl; }
    TextController *ufCtrl() const { return m_ufCtrl; }
    TextController *referenciaCtrl() const { return m_referenciaCtrl; }
    QLineEdit *nomeField() const { return m_nomeField; }
    QLineEdit *documentoField() const { return m_documentoField; }
    QLineEdit *telefoneField() const { return m_telefoneField; }
    QPushButton *saveButton() const { return m_saveButton; }
    QuarvUnsavedPopScope *unsavedScope() const;
    // The guard that wraps the sheet; its leave attempts close the sheet.
    void attachScope(QuarvUnsavedPopScope *scope);

private:
    void applyRecordTexts();
    void applyEnderecoFromUser();
    void resetWorkingCopies();
    void captureBaseline();
    void captureDadosBaseline();
    void captureEnderecoBaseline();
    static QList<QJsonObject> copyMapList(const QJsonValue &value);
    bool storedDocumentIsCnpj() const;
    qint64 userId() const;
    void snack(const QString &text, bool isError = false);
    void setSaving(bool saving);

    QCoro::Task<bool> saveUser();
    QCoro::Task<bool> saveEndereco();
    // The keys (or the accounts) as edited: removals, changes of keys,
    // additions, then the main mark, each step only when the one before was
    // written. False when a step failed (its message shown) or was cancelled.
    QCoro::Task<bool> persistEntries(bool contas);
    // The edited keys, each sent with its transfer question; none when the
    // operator cancelled, false when one failed (its message shown).
    QCoro::Task<std::optional<bool>> persistPixChanges();
    // One new key or account written: the payee as answered and the id of the
    // saved entry (0 when the answer does not show it).
    struct EntryAddition {
        enum Outcome { saved, failed, cancelled } outcome = failed;
        QJsonObject usuario;
        qint64 savedId = 0;
    };
    QCoro::Task<EntryAddition> addPixEntry(QJsonObject entry);
    QCoro::Task<EntryAddition> addContaEntry(QJsonObject entry);
    // The written removals of the keys (or of the accounts); each entry
    // leaves the list once its removal was written. False when one failed.
    QCoro::Task<bool> persistRemovals(bool contas);
    // The main mark of the keys (or of the accounts) after their additions;
    // false when the service refused it.
    QCoro::Task<bool> persistPrincipalMark(bool contas, qint64 mainId);
    QCoro::Task<bool> persistFoto();
    QCoro::Task<bool> persistDocumentos();
    QCoro::Task<bool> runSteps();

    QCoro::Task<> addPix();
    QCoro::Task<> editPix(QJsonObject entry);
    QCoro::Task<> deletePix(qint64 id);
    QCoro::Task<> addConta();
    QCoro::Task<> deleteConta(qint64 id);
    QCoro::Task<> pickFoto();
    QCoro::Task<std::optional<DocumentoPendente>> escolherDocumento();
    QCoro::Task<> pickDocumento();
    QCoro::Task<> pickTrocaPendente(int index);
    QCoro::Task<> pickTrocaSalvo(qint64 id);
    QCoro::Task<> confirmExcluirDocumento(qint64 id);

    void buildFrame();
    void render();
    QWidget *fichaCard(const QString &title, const QString &hint, PixFichaSecao secao, QLayout *body,
                       QWidget *badge = nullptr);
    void fillFoto();
    void fillPagamento();
    void fillDocumentos();
    QWidget *pixTile(const QJsonObject &entry);
    QWidget *contaTile(const QJsonObject &entry);
    QCoro::Task<> abrirDocumento(QJsonObject documento);
    QCoro::Task<> leave();

    QJsonObject m_user;
    UserDetailSheetOptions m_options;
    QPointer<QuarvUnsavedPopScope> m_scope;

    TextController *m_nomeCtrl = nullptr;
    TextController *m_cpfCtrl = nullptr;
    TextController *m_telefoneCtrl = nullptr;
    TextController *m_cepCtrl = nullptr;
    TextController *m_logradouroCtrl = nullptr;
    TextController *m_numeroCtrl = nullptr;
    TextController *m_complementoCtrl = nullptr;
    TextController *m_bairroCtrl = nullptr;
    TextController *m_cidadeCtrl = nullptr;
    TextController *m_ufCtrl = nullptr;
    TextController *m_referenciaCtrl = nullptr;

    QString m_baseNome, m_baseCpf, m_baseTelefone;
    QString m_baseCep, m_baseLogradouro, m_baseNumero, m_baseComplemento, m_baseBairro, m_baseCidade, m_baseUf,
        m_baseReferencia;

    std::optional<PixFichaSecao> m_secaoAtiva;
    bool m_saving = false;
    QList<QJsonObject> m_pix;
    QList<QJsonObject> m_contas;
    QList<QJsonObject> m_documentos;
    std::optional<QByteArray> m_novaFoto;
    QString m_novaFotoNome = QStringLiteral("foto.jpg");
    bool m_removerFoto = false;
    QList<DocumentoPendente> m_documentosPendentes;
    QList<qint64> m_documentosExcluir;

    QLineEdit *m_nomeField = nullptr;
    QLineEdit *m_documentoField = nullptr;
    QLineEdit *m_telefoneField = nullptr;
    QLabel *m_telefoneLabel = nullptr;
    EnderecoFormFields *m_enderecoFields = nullptr;
    QLabel *m_enderecoBadge = nullptr;
    std::array<QWidget *, 4> m_cards{};
    std::array<QPushButton *, 4> m_secaoButtons{};
    QVBoxLayout *m_avisoHost = nullptr;       // rebuilt on render
    QVBoxLayout *m_fotoHost = nullptr;        // rebuilt on render
    QVBoxLayout *m_pagamentoHost = nullptr;   // rebuilt on render
    QVBoxLayout *m_documentosHost = nullptr;  // rebuilt on render
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// Opens the sheet for a payee record fetched by the caller; completes when
// the sheet is closed.
QCoro::Task<> abrirDetalheUsuarioPagamento(QWidget *context, QJsonObject usuario,
                                          UserDetailSheetOptions options = {});

}  // namespace qv
