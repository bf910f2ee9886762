/*
 * Makes two process-wide settings: a Qt attribute and, for root only, an environment variable.
 */
#include "viewer/WebEngineEnvironment.h"

#include <QCoreApplication>
#include <unistd.h>

namespace tsf {

void PrepareWebEngineEnvironment() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace tsf
