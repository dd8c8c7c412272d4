/*
 * Builds the text shown when a PIX key is already taken, and tells the "already registered"
 * refusals from other failures. The constructor hands its arguments to textFor for the message and
 * keeps them unchanged for the accessors.
 */
#include "domain/entities/chave_pix_vinculada_exception.h"

namespace qv {

// The base class is initialised first, so textFor reads both strings before the moves below empty
// them. It has to be static, as the members do not exist yet at that point.
ChavePixVinculadaException::ChavePixVinculadaException(qint64 usuarioVinculadoId, QString nomeCompleto,
                                                       QString serviceMessage)
    : UserFacingException(textFor(usuarioVinculadoId, nomeCompleto, serviceMessage)),
      m_usuarioVinculadoId(usuarioVinculadoId),
      m_nomeCompleto(std::move(nomeCompleto)),
      m_serviceMessage(std::move(serviceMessage)) {}

QString ChavePixVinculadaException::textFor(qint64 usuarioVinculadoId, const QString &nomeCompleto,
                                            const QString &serviceMessage) {
    // An id above 0 wins over the service's message: id 42 with a blank name gives "Esta chave PIX
    // já está no cadastro 42 — sem nome." Zero and negative ids take the message path.
    if (usuarioVinculadoId > 0) {
        const QString nome = nomeCompleto.trimmed();
        return QStringLiteral("Esta chave PIX já está no cadastro ") + QString::number(usuarioVinculadoId) +
               QStringLiteral(" — ") + (nome.isEmpty() ? QStringLiteral("sem nome") : nome) + QLatin1Char('.');
    }
    const QString message = serviceMessage.trimmed();
    return message.isEmpty() ? QStringLiteral("Esta chave PIX já pertence a outro cadastro.") : message;
}

bool isDadosPagamentoJaVinculados(const std::exception_ptr &failure) {
    // Rethrowing a null exception_ptr is undefined behaviour, so this test must come first.
    if (!failure) {
        return false;
    }
    // The type held by an exception_ptr shows only by rethrowing and catching it. The catches list
    // the three refusals and not their shared base, so any other UserFacingException ends in the
    // last one and gives false.
    try {
        std::rethrow_exception(failure);
    } catch (const ChavePixVinculadaException &) {
        return true;
    } catch (const ChavePixDocumentoDivergeException &) {
        return true;
    } catch (const DadosPagamentoJaVinculadosException &) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qv
