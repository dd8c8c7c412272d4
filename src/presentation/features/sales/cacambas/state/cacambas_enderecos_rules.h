#pragma once

// The client address registry's rules, free of widgets: the create and edit
// form and what it sends, the postal-code lookup and the map pin written into
// the form, the coordinates as shown (six decimals), the texts of an address
// card, the search of the address list and the registry's messages.
//
// Used by the address list (widgets/cacambas_enderecos_dialog) and the create
// and edit dialog (widgets/cacambas_endereco_form_dialog).
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source_dumpsters.h"
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace qv::cacambas {

struct CacambasEnderecosTexts {
    static inline const QString listaVazia = QStringLiteral("Nenhum endereço cadastrado.");
    static inline const QString nenhumEncontrado = QStringLiteral("Nenhum endereço encontrado.");
    static inline const QString buscar = QStringLiteral("Buscar endereço");
    static inline const QString cadastrar = QStringLiteral("Cadastrar endereço");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString mapa = QStringLiteral("Mapa");
    static inline const QString editar = QStringLiteral("Editar");
    static inline const QString excluir = QStringLiteral("Excluir");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString salvar = QStringLiteral("Salvar");
    static inline const QString salvarAlteracoes = QStringLiteral("Salvar alterações");

    static inline const QString tituloCadastro = QStringLiteral("Cadastrar endereço");
    static inline const QString tituloEdicao = QStringLiteral("Editar endereço");
    static inline const QString campoCliente = QStringLiteral("Cliente");
    static inline const QString dicaCliente = QStringLiteral("Obrigatório para cadastrar o endereço");
    static inline const QString campoNomeLocal = QStringLiteral("Nome do local");
    static inline const QString dicaNomeLocal = QStringLiteral("Ex.: Obra Centro");
    static inline const QString campoRua = QStringLiteral("Rua");
    static inline const QString campoNumero = QStringLiteral("Número");
    static inline const QString campoComplemento = QStringLiteral("Complemento");
    static inline const QString campoBairro = QStringLiteral("Bairro");
    static inline const QString campoCidade = QStringLiteral("Cidade");
    static inline const QString campoUf = QStringLiteral("UF");
    static inline const QString campoCep = QStringLiteral("CEP");
    static inline const QString buscarCep = QStringLiteral("Buscar CEP");
    static inline const QString coordenadas = QStringLiteral("Coordenadas do endereço");
    static inline const QString semCoordenadas = QStringLiteral("Nenhuma coordenada selecionada.");
    static inline const QString porPino = QStringLiteral("Pôr pino no mapa");
    static inline const QString limparCoordenadas = QStringLiteral("Limpar coordenadas");
    static inline const QString principal = QStringLiteral("Marcar como endereço principal");
    static inline const QString tituloMapaVisualizar = QStringLiteral("Visualizar endereço no mapa");
    static inline const QString tituloExcluir = QStringLiteral("Excluir endereço");

    static inline const QString semNomeRua = QStringLiteral("Endereço sem nome/rua");
    static inline const QString semDetalhes = QStringLiteral("Sem complemento/bairro/cidade");

    static inline const QString semCliente = QStringLiteral("Selecione um cliente para cadastrar o endereço.");
    static inline const QString cadastrado = QStringLiteral("Endereço cadastrado com sucesso.");
    static inline const QString falhaCadastro = QStringLiteral("Não foi possível cadastrar o endereço.");
    static inline const QString semIdEdicao = QStringLiteral("Não foi possível identificar o endereço para edição.");
    static inline const QString atualizado = QStringLiteral("Endereço atualizado com sucesso.");
    static inline const QString falhaEdicao = QStringLiteral("Não foi possível editar o endereço.");
    static inline const QString semId = QStringLiteral("Não foi possível identificar o endereço.");
    static inline const QString excluido = QStringLiteral("Endereço excluído com sucesso.");
    static inline const QString falhaExclusao = QStringLiteral("Não foi possível excluir o endereço.");
};

// What one opened create or edit dialog holds. Latitude and longitude are the
// texts shown (only the map picker fills them, only "Limpar coordenadas"
// empties them).
struct FormularioEndereco {
    qint64 id = 0;  // 0 for a new address
    std::optional<qint64> clienteId;
    bool principal = false;
    QString nomeLocal;
    QString rua;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString latitude;
    QString longitude;
    bool operator==(const FormularioEndereco &) const = default;
};

// A new address: no client, principal off, every text empty.
FormularioEndereco formularioEnderecoCadastro();
// A stored address's form: its texts as stored (the postal code too), its
// state normalised, its client (none below 1) and its principal flag.
FormularioEndereco formularioEnderecoEdicao(const QJsonObject &row);

// The clients the form offers: those whose id, trimmed, reads as a whole
// number of 1 or more, in the order given.
struct OpcaoClienteEndereco {
    qint64 id = 0;
    QString nome;
    bool operator==(const OpcaoClienteEndereco &) const = default;
};
QList<OpcaoClienteEndereco> opcoesClienteEndereco(const QList<ContactSummary> &clientes);

// A coordinate text read as the screen reads stored values (a point decimal);
// none when empty or not a number.
std::optional<double> lerCoordenadaEndereco(const QString &text);
// A coordinate with exactly six decimals ("-23.550520").
QString textoCoordenadaEndereco(double value);
// "Latitude: <lat> · Longitude: <lon>" when both are set, else
// "Nenhuma coordenada selecionada.".
QString linhaCoordenadasEndereco(const FormularioEndereco &form);

// What the form sends: the texts as typed, the state normalised, the postal
// code as shown, the coordinates when they read as numbers.
SalesLocalDataSource::EnderecoInput envioEndereco(const FormularioEndereco &form);
// The create's request, or the message that keeps the dialog open (no client).
std::variant<SalesLocalDataSource::EnderecoInput, QString> envioCadastroEndereco(const FormularioEndereco &form);

// Whether a change of the postal-code field starts a lookup by itself: its
// digits are exactly 8 and differ from the last code looked up.
bool cepDigitadoPedeConsulta(const QString &fieldText, const QString &ultimoCepConsultado);
// A found postal code written into the form: street, district and city
// replaced (an absent value empties the field), the state normalised, the
// complement only into an empty field, the code as "NNNNN-NNN". Returns the
// 8 digits to remember as the last code looked up.
QString aplicarCepEncontrado(FormularioEndereco &form, const CepConsulta &consulta);

// The map picker's address written into the form: each non-empty part
// overwrites its field (state normalised, an 8-digit code as "NNNNN-NNN");
// the place name takes the label's text before its first "," only while it is
// empty. The complement is never touched.
void aplicarEnderecoGeocodificado(FormularioEndereco &form, const EnderecoGeocodificado &endereco);
// The chosen pin: the coordinates with six decimals, then its address, when
// there is one.
void aplicarPinoEscolhido(FormularioEndereco &form, const GeoPoint &ponto,
                          const std::optional<EnderecoGeocodificado> &endereco);

// What the picker opens with for the form: the street, number, district, city
// and state (non-empty, trimmed) joined with ", "; the point when both
// coordinates read.
QString consultaMapaDoFormulario(const FormularioEndereco &form);
std::optional<GeoPoint> pontoDoFormulario(const FormularioEndereco &form);

// What the read-only map opens with for a stored address.
QString consultaMapaDoEndereco(const QJsonObject &row);
std::optional<GeoPoint> pontoDoEndereco(const QJsonObject &row);

// An address card.
struct CartaoEnderecoTextos {
    qint64 id = 0;
    QString titulo;   // place name, street and number, the non-empty ones, by " · "
    QString detalhe;  // complement, district, city and state, then the client
    bool principal = false;
    bool operator==(const CartaoEnderecoTextos &) const = default;
};
CartaoEnderecoTextos cartaoEndereco(const QJsonObject &row);

// "Endereços cadastrados (N)".
QString tituloDialogoEnderecos(int count);

// The rows whose card texts, postal code or client name hold every word of
// `busca` (letter case and accents ignored), in their order; all of them for
// a blank search.
QList<QJsonObject> filtrarEnderecos(const QList<QJsonObject> &rows, const QString &busca);

// The question of a delete: "Excluir permanentemente o endereço <label>?",
// the label being the place name, else the street, else "#<id>".
QString mensagemConfirmarExclusaoEndereco(const QJsonObject &row);

}  // namespace qv::cacambas
