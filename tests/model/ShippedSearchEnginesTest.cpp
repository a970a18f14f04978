// The shipped "SearchEngines.dat" against referrers as the engines sent them.
#include "model/Referer.h"
#include "model/SearchEngine.h"

#include <gtest/gtest.h>
#include <string>

namespace qfo {
namespace {

// Each referrer is parsed against the shipped engines. Engine cases must give the engine line's
// match text, the decoded phrase and one page, and the other cases must give neither an engine nor
// a phrase.
TEST(ShippedSearchEngines, RealReferrersGiveEnginePhraseAndPage) {
    TSearchEngineDescriptorList engines;
    engines.LoadFromFile(QFO_SOURCE_DATA "/SearchEngines.dat");
    // The floor catches a wrong path or a failed load before the cases run.
    ASSERT_GT(engines.Count(), 500);
    const struct {
        const char* url;
        const char* engine; // the match text of the engine's line; empty for none
        const char* phrase;
        // The page expected for both MinPage and MaxPage. For example, start=20 in the first case
        // expects 3, and first=11 in the bing.com case expects 2.
        int page;
    } cases[] = {
        {"http://www.google.com/search?hl=en&q=quarry+fen+orbit&start=20&sa=N", "google.com",
         "quarry fen orbit", 3},
        {"http://www.google.co.uk/"
         "search?q=caf%C3%A9+opening+hours&ie=utf-8&oe=utf-8&aq=t&rls=org.mozilla:en-GB:"
         "official&client=firefox-a",
         "google.", "café opening hours", 1},
        {"https://www.google.de/"
         "url?sa=t&rct=j&q=&esrc=s&source=web&cd=1&ved=0CC4QFjAA&url=http%3A%2F%2Fwww.vara."
         "example%2F",
         "google.", "-", 1},
        {"https://www.google.com/", "google.com", "-", 1},
        {"http://images.google.com/imgres?imgurl=http://www.vara.example/images/logo.gif&imgrefurl=http://"
         "www.vara.example/&h=60&w=200&sz=3&hl=en&start=0&tbnid=Xy1&q=vara+logo",
         "images.google.com", "vara logo", 1},
        {"http://www.bing.com/search?q=web+log+analyzer&go=&form=QBLH&first=11", ".bing.com",
         "web log analyzer", 2},
        {"https://search.yahoo.com/search?p=%22access+log%22+analyzer&fr=yfp-t&b=21", "search.yahoo.com",
         "\"access log\" analyzer", 3},
        {"http://uk.search.yahoo.com/search?p=Vara+Example&fr=sfp&ei=UTF-8", ".search.yahoo.com",
         "vara example", 1},
        {"https://yandex.ru/search/"
         "?text=%D0%B0%D0%BD%D0%B0%D0%BB%D0%B8%D0%B7+%D0%BB%D0%BE%D0%B3%D0%BE%D0%B2&lr=213",
         "yandex.ru", "анализ логов", -1},
        {"https://www.baidu.com/s?ie=utf-8&wd=%E6%97%A5%E5%BF%97%E5%88%86%E6%9E%90&pn=10", "www.baidu.com",
         "日志分析", 2},
        {"https://duckduckgo.com/?q=log+file+viewer&t=ffab&ia=web", "duckduckgo.com", "log file viewer", -1},
        {"http://www.ask.com/web?q=vara+shop&search=&qsrc=0&o=0&l=dir", ".ask.com", "vara shop", 1},
        {"http://search.aol.com/aol/search?enabled_terms=&s_it=comsearch50&q=garden+tools&page=2",
         "search.aol.com", "garden tools", 2},
        {"https://www.ecosia.org/search?q=recycled+paper&addon=firefox", "www.ecosia.org", "recycled paper",
         -1},
        {"https://search.seznam.cz/?q=pivo+praha&oq=pivo&aq=0&sourceid=szn-HP", "search.seznam.cz",
         "pivo praha", -1},
        {"https://www.qwant.com/?q=m%C3%A9t%C3%A9o+paris&t=web", "www.qwant.com", "météo paris", -1},
        {"https://search.naver.com/search.naver?where=nexearch&query=%EC%84%9C%EC%9A%B8&start=11",
         "search.naver.com", "서울", 2},
        {"https://www.sogou.com/web?query=vara&page=3&ie=utf8", "www.sogou.com", "vara", 3},
        {"https://www.so.com/s?q=vara&pn=2", "www.so.com", "vara", 2},
        {"https://search.brave.com/search?q=privacy+browser&source=web", "search.brave.com",
         "privacy browser", -1},
        {"https://www.startpage.com/do/search?query=linux+logs", "www.startpage.com", "linux logs", -1},
        {"https://suche.web.de/web?su=wetter+berlin", "suche.web.de", "wetter berlin", -1},
        // Only the host part names the engine.
        {"http://www.vara.example/shop/?ref=www.google.com&q=boots", "", "", 0},
        {"https://t.co/Xb3kQ9pLmZ", "", "", 0},
        {"http://www.reddit.com/r/webdev/comments/8x2k1/log_analyzers/", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Fresh phrase and word lists per case, so each phrase comes from this one referrer alone
        // and its MinPage and MaxPage both hold that referrer's page.
        TSearchEnginePhraseList phrases;
        TSearchEngineWordList words;
        TRefererItem referer(c.url);
        referer.ParseSearchEngine(engines, phrases, words);
        // An empty engine text marks a case that must match no engine, and such a case must record
        // no phrase either.
        if (!*c.engine) {
            EXPECT_EQ(referer.SearchEngine, nullptr);
            EXPECT_EQ(referer.Phrase, nullptr);
            continue;
        }
        ASSERT_NE(referer.SearchEngine, nullptr);
        // The engine is identified by its line's match text, so several country domains can expect
        // the same generic line, such as "google.".
        EXPECT_EQ(referer.SearchEngine->MatchText, c.engine);
        ASSERT_NE(referer.Phrase, nullptr);
        // The expected phrases are percent-decoded, with '+' read as a space and mixed case
        // lowered; an empty or missing query is expected as "-".
        EXPECT_EQ(referer.Phrase->Text, c.phrase);
        EXPECT_EQ(referer.Phrase->MinPage, c.page);
        EXPECT_EQ(referer.Phrase->MaxPage, c.page);
    }
}

} // namespace
} // namespace qfo
