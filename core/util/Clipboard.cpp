/*
 * Passes text straight to and from the device's copy buffer, keeping no copy here.
 */
#include "core/util/Clipboard.h"

#include "platform/Device.h"

void Clipboard::Copy(const std::string& content) { platform::Device::set_systemCopyBuffer(content); }

std::string Clipboard::Paste() { return platform::Device::systemCopyBuffer(); }
