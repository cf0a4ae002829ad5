#include "shell/app_config.h"

// Resources compiled into a static library must be registered by hand.
static void registerResources()
{
    Q_INIT_RESOURCE(kerovane);
}

namespace kerovane::shell {

QIcon applicationIcon()
{
    static const bool registered = (registerResources(), true);
    (void)registered;
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kerovane-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace kerovane::shell
