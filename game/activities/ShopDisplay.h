// The goods display core shared by the three kinds of counter. A display only answers its price and item
// number (both set on the scene object); the hub tells the kinds apart by their own classes, which pick its
// name table, so the three stay separate classes with no behaviour of their own.
#pragma once

#include "engine/scene/Component.h"
#include "game/player/Contracts.h"

namespace dl {

class ShopDisplay : public Behaviour, public IShop {
 public:
  int _amountCashTraid = 0;  // price in the run's money
  int _numTraidObject = 0;   // index into the zone trader's goods and the hub's name table of this kind

  int amountCashTraid() const override { return _amountCashTraid; }
  int numTraidObject() const override { return _numTraidObject; }
  void SetShopInfo(int cashAmount, int traidId) override {
    _amountCashTraid = cashAmount;
    _numTraidObject = traidId;
  }
  int GetShopBuyInfo() override { return _numTraidObject; }

 protected:
  ShopDisplay() = default;
};

}  // namespace dl
