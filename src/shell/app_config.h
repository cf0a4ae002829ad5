#pragma once

#include <QIcon>
#include <QString>

#include "common/build_config.h"

namespace kerovane::shell {

inline QString productName()
{
    return QString::fromUtf8(build::kProductName);
}
inline QString productVersion()
{
    return QString::fromUtf8(build::kVersion);
}
inline QString applicationId()
{
    return QString::fromUtf8(build::kAppId);
}

// The application icon in every size it ships in.
QIcon applicationIcon();

}  // namespace kerovane::shell
