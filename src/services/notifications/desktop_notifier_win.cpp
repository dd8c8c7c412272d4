// The Windows toast notification manager, through its COM interfaces.
#include "services/notifications/desktop_notifier_win.h"

#ifdef Q_OS_WIN

#include <windows.h>

#include <roapi.h>
#include <windows.data.xml.dom.h>
#include <windows.ui.notifications.h>
#include <wrl/client.h>
#include <wrl/wrappers/corewrappers.h>

#include <stdexcept>
#include <string>

#pragma comment(lib, "runtimeobject.lib")

namespace qv {
namespace {

using Microsoft::WRL::ComPtr;
using Microsoft::WRL::Wrappers::HStringReference;
namespace notifications = ABI::Windows::UI::Notifications;
namespace xmldom = ABI::Windows::Data::Xml::Dom;

// The application identity toasts are shown under; registering it with the
// shell (the start-menu shortcut) belongs to the installer.
constexpr wchar_t kAppUserModelId[] = L"Quarvex.Desktop";

void check(HRESULT hr, const char *step) {
    if (FAILED(hr)) {
        throw std::runtime_error(std::string("toast ") + step + " failed: 0x" +
                                 QString::number(static_cast<quint32>(hr), 16).toStdString());
    }
}

class WinRtToastClient final : public ToastClient {
public:
    void initialize() override {
        const HRESULT init = RoInitialize(RO_INIT_MULTITHREADED);
        // The UI thread is usually a single-threaded apartment already.
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
            check(init, "initialisation");
        }
        ComPtr<notifications::IToastNotificationManagerStatics> manager;
        check(RoGetActivationFactory(
                  HStringReference(RuntimeClass_Windows_UI_Notifications_ToastNotificationManager).Get(),
                  IID_PPV_ARGS(&manager)),
              "manager");
        ComPtr<notifications::IToastNotifier> notifier;
        check(manager->CreateToastNotifierWithId(HStringReference(kAppUserModelId).Get(), &notifier), "notifier");
        m_notifier = notifier;
    }

    void showXml(const QString &xml, const QString &tag, const QString &group, const QVariantMap &payload) override {
        Q_UNUSED(payload);
        if (!m_notifier) {
            throw std::runtime_error("toast notifier not initialised");
        }
        ComPtr<IInspectable> inspectable;
        check(RoActivateInstance(HStringReference(RuntimeClass_Windows_Data_Xml_Dom_XmlDocument).Get(), &inspectable),
              "document");
        ComPtr<xmldom::IXmlDocumentIO> io;
        check(inspectable.As(&io), "document io");
        const std::wstring text = xml.toStdWString();
        check(io->LoadXml(HStringReference(text.c_str(), static_cast<unsigned int>(text.size())).Get()), "xml");
        ComPtr<xmldom::IXmlDocument> document;
        check(inspectable.As(&document), "document");

        ComPtr<notifications::IToastNotificationFactory> factory;
        check(RoGetActivationFactory(HStringReference(RuntimeClass_Windows_UI_Notifications_ToastNotification).Get(),
                                     IID_PPV_ARGS(&factory)),
              "factory");
        ComPtr<notifications::IToastNotification> toast;
        check(factory->CreateToastNotification(document.Get(), &toast), "creation");
        ComPtr<notifications::IToastNotification2> tagged;
        check(toast.As(&tagged), "tagging");
        const std::wstring wtag = tag.toStdWString();
        const std::wstring wgroup = group.toStdWString();
        check(tagged->put_Tag(HStringReference(wtag.c_str(), static_cast<unsigned int>(wtag.size())).Get()), "tag");
        check(tagged->put_Group(HStringReference(wgroup.c_str(), static_cast<unsigned int>(wgroup.size())).Get()),
              "group");
        check(m_notifier->Show(toast.Get()), "show");
    }

    void showGeneric(const QString &title, const QString &body, const std::optional<QString> &imagePath,
                     const QString &tag, const QString &group, const QVariantMap &payload) override {
        const QString xml = imagePath ? buildToastXml(title, body, toastIconUri(*imagePath))
                                      : buildMinimalToastXml(title, body);
        showXml(xml, tag, group, payload);
    }

private:
    ComPtr<notifications::IToastNotifier> m_notifier;
};

}  // namespace

std::unique_ptr<ToastClient> createWindowsToastClient() { return std::make_unique<WinRtToastClient>(); }

}  // namespace qv

#endif  // Q_OS_WIN
