#include "ui/online/rank_texts.h"

#include <array>

#include "progress/str_data.h"

namespace marivex {

const std::string& RankTexts::ServiceUnreachable() {
  // In the order of Language: CN, EN, FR, PT, ES, NL, RU.
  static const std::array<std::string, 7> texts = {
      "无法连接排行榜服务。\n请检查网络后再试。",
      "The ranking service can't be reached.\nCheck your connection and try again.",
      "Le service de classement est injoignable.\nVérifie ta connexion et réessaie.",
      "Não foi possível acessar o serviço de ranking.\nVerifique sua conexão e tente de novo.",
      "No se puede acceder al servicio de clasificación.\nRevisa tu conexión y vuelve a "
      "intentarlo.",
      "De ranglijstdienst is niet bereikbaar.\nControleer je verbinding en probeer het opnieuw.",
      "Сервис рейтинга недоступен.\nПроверь подключение и попробуй снова.",
  };
  const auto index = static_cast<std::size_t>(StrData::GetLanguage());
  return texts[index < texts.size() ? index : 1];
}

}  // namespace marivex
