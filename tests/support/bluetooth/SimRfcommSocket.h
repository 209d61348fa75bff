#pragma once

#include "platform/ByteBuffer.h"
#include "platform/bluetooth/RfcommSocket.h"

#include "SimGauge.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct SimRfcommChannel;

// One classic Bluetooth gauge at the far end of the simulated RFCOMM socket.
// It unstuffs what the host sends, hands each command frame to its SimGauge
// and sends the gauge's messages back framed and stuffed. It can refuse,
// be out of reach, take only part of a send, fall silent and come back.
class SimClassicGauge {
 public:
  enum class ConnectMode {
    AtOnce,      // the connect succeeds inside the call
    WouldBlock,  // the connect goes on in the background (the usual case)
    Refuse,      // the connect fails inside the call
  };
  static constexpr std::int64_t kRefused = 10061;

  explicit SimClassicGauge(QString address);
  ~SimClassicGauge();
  SimClassicGauge(const SimClassicGauge&) = delete;
  SimClassicGauge& operator=(const SimClassicGauge&) = delete;

  QString Address() const { return address_; }
  SimGauge& Gauge() { return gauge_; }

  void SetConnectMode(ConnectMode mode) { mode_ = mode; }
  // At most this many bytes per send (0: all of them).
  void SetSendLimit(std::size_t bytes) { sendLimit_ = bytes; }
  // Sends take nothing and fail with kReset.
  void SetSendFails(bool on) { sendFails_ = on; }
  bool SendFails() const { return sendFails_; }
  static constexpr std::int64_t kReset = 10054;
  // Bytes to the host as they are, into the current connection.
  void SendRaw(const QByteArray& bytes);
  // The current connection goes quiet for good: nothing more reaches the
  // host on it, and what the host sends is lost.
  void Drop();

  bool IsConnected() const;
  int Connects() const { return connects_; }
  int Closes() const { return closes_; }
  // Every byte the host sent, as on the line (stuffed).
  const QByteArray& Line() const { return line_; }

  // Socket side.
  std::shared_ptr<SimRfcommChannel> Accept();
  std::int64_t Take(SimRfcommChannel& channel, const QByteArray& data);
  void OnClose() { ++closes_; }
  ConnectMode Mode() const { return mode_; }

 private:
  void SendMessage(const ByteBuffer& message);

  QString address_;
  SimGauge gauge_;
  ConnectMode mode_ = ConnectMode::WouldBlock;
  std::size_t sendLimit_ = 0;
  bool sendFails_ = false;
  std::weak_ptr<SimRfcommChannel> current_;
  QByteArray line_;
  ByteBuffer received_;  // unstuffed, not yet decoded
  bool escape_ = false;
  int connects_ = 0;
  int closes_ = 0;
};

// The sockets' view of the gauges: by address; installs itself as the
// socket factory for its lifetime.
class SimRfcommNetwork {
 public:
  SimRfcommNetwork();
  ~SimRfcommNetwork();
  SimRfcommNetwork(const SimRfcommNetwork&) = delete;
  SimRfcommNetwork& operator=(const SimRfcommNetwork&) = delete;

  void Add(SimClassicGauge& gauge) { gauges_[gauge.Address().toUpper()] = &gauge; }
  void Remove(SimClassicGauge& gauge) { gauges_.erase(gauge.Address().toUpper()); }
  SimClassicGauge* Find(const QString& address) const;
  // Every Connect call: address, port and service class, in order.
  struct ConnectCall {
    QString Address;
    int Port;
    QString ServiceClass;
    bool Blocking;
  };
  std::vector<ConnectCall> ConnectCalls;
  int SocketsAlive = 0;

 private:
  std::map<QString, SimClassicGauge*> gauges_;
};
