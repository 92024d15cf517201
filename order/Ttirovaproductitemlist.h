#pragma once

#include "order/Ttirovacancelproductitem.h"
#include "order/Ttirovaproductitem.h"
#include "order/Ttirovaproductitemlistbase.h"

namespace OrderItem {

using TTirovaProductItemList = TTirovaProductItemListBase<TTirovaProductItem>;
using TTirovaCancelProductItemList = TTirovaProductItemListBase<TTirovaCancelProductItem>;

} // namespace OrderItem
