#pragma once
// One paid event of an ad, as a network reports it; the value is in units of the currency.
#include <cstdint>
#include <string>

namespace zelko::ads {

class AdsValue {
 public:
  AdsValue(std::string adUnit, std::string adsFormat, std::string adsSourceName, double valueMicros,
           std::string currencyCode, int32_t precisionType)
      : adUnit_(std::move(adUnit)),
        adsFormat_(std::move(adsFormat)),
        adsSourceName_(std::move(adsSourceName)),
        valueMicros_(valueMicros),
        currencyCode_(std::move(currencyCode)),
        precisionType_(precisionType) {}

  const std::string& AdUnit() const { return adUnit_; }
  const std::string& AdsFormat() const { return adsFormat_; }
  const std::string& AdsSourceName() const { return adsSourceName_; }
  double ValueMicros() const { return valueMicros_; }
  const std::string& CurrencyCode() const { return currencyCode_; }
  int32_t PrecisionType() const { return precisionType_; }

 private:
  std::string adUnit_;
  std::string adsFormat_;
  std::string adsSourceName_;
  double valueMicros_;
  std::string currencyCode_;
  int32_t precisionType_;
};

}  // namespace zelko::ads
