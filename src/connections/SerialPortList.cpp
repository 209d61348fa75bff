/*
 * Returns the installed list when one is set, else a system list built on first use; the installed
 * pointer is not owned and must outlive its use.
 */
#include "connections/SerialPortList.h"

namespace {

class SystemSerialPortList final : public ISerialPortList {
 public:
  std::vector<SerEnum::SerPortInfo> Ports() override { return SerEnum::EnumerateSerialPorts(); }
};

ISerialPortList* installed = nullptr;

}  // namespace

ISerialPortList& SerialPortList() {
  if (installed) return *installed;
  static SystemSerialPortList systemList;
  return systemList;
}

void SetSerialPortList(ISerialPortList* list) { installed = list; }
