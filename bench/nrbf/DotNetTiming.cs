// The .NET side of the NRBF benchmark: BinaryFormatter decodes each file many times and prints the
// median time per decode, measured the way nrbf_bench measures our reader.
//
//   time [--warmup N] [--decodes N] [--runs N] FILE...
//       after N warm-up decodes (and at least 100 ms of them), the median of R runs of D decodes;
//       files over 2 KiB get proportionally fewer decodes (and warm-up decodes), at least 100;
//       per file one line: name <TAB> median us <TAB> fastest run us <TAB> slowest run us <TAB> root type
//       (an undecodable file prints "ERROR <TAB> name <TAB> message" and the program exits with 1)
//   big-level OUT
//       writes the large level fixture (level_big.bytes) with BinaryFormatter
//
// Built as GameRecords.exe: the streams name their record classes' library "GameRecords, Version=0.0.0.0,
// Culture=neutral, PublicKeyToken=null", so BinaryFormatter finds the classes below in this very assembly
// and builds the full typed graph, as the game's runtime does. The classes have the shape of the game's
// records (class names, member names, order and types).
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable] public class CableData { public int[] mPins; public int mPinTorsionalLevel; public int mPinPutLevel; public int mColor; }
[Serializable] public class PinData { public float fX; public float fY; public float fZ; public int iType; }
[Serializable] public class VectorData { public float mX; public float mY; public float mZ; }
[Serializable] public class KeyData { public int mPinIndex; public VectorData mRotationEuler; }
[Serializable] public class ElementData { public int mElementID; public object mElementData; }
[Serializable] public class StageData {
    public CableData[] cables; public PinData[] pins; public ElementData[] mElements; public List<List<int>> targetList; public float fCameraSize;
}
[Serializable] public class PlayerProfile {
    public string playerId; public string playerAccount; public string playerAccount2; public string playerName; public string gender;
    public int gems; public int coins; public int hp; public int build; public int grade; public int life; public int energy;
    public int credit; public int level; public int star; public int cup; public int usedStar; public int reserved09; public long updateTimestamp;
}
[Serializable] public class GameProgress { public List<int> stars; }
[Serializable] public class GameDateRecord { public static int MAX = 5; public int[] scores; }
namespace Brisko { [Serializable] public class CalendarData { public Dictionary<int, GameDateRecord> m_dates; } }
[Serializable] public class NpcStatus { public int id; public bool unlocked; public int win; public int lose; }
[Serializable] public class LifeBankRecord { public int count; public string source; }
[Serializable] public class StarMatchRecord { public string userId; public string name; public int stars; }
[Serializable] public class RankRecord {
    public int rank; public string userId; public string name; public long score; public long credit; public DateTime time;
    public string gId; public string gName; public int gBadge;
}
[Serializable] public class RankRecordList { public string cursor; public List<RankRecord> list; }
[Serializable] public class LeaderboardCache { public RankRecordList dataList; public RankRecord selfData; public DateTime cacheTime; }
[Serializable] public class AccountInfo {
    public string Id; public string username; public string displayName; public string avatarUrl; public string langTag;
    public string location; public string timezone; public int level; public int score; public int credit; public int state;
}
[Serializable] public class GroupInfo {
    public string Id; public string name; public string description; public string avatarUrl; public string langTag; public bool open;
    public int maxCount; public string creatorId; public DateTime createTime; public int count; public int state; public int badge;
    public int reqLevel; public int score; public int credit;
}
[Serializable] public class ChatContent {
    public int act; public string toId; public string RefMsgId; public int itemId; public int count; public int max; public string msg;
}
[Serializable] public class ChatRecord {
    public string channelId; public int code; public DateTime createTime; public string groupId; public string messageId;
    public bool persistent; public string roomName; public string senderId; public DateTime updateTime; public string userIdOne;
    public string userIdTwo; public string username; public ChatContent content; public bool deleted; public bool helped;
}
[Serializable] public class ChatRecordList { public string cursor; public List<ChatRecord> list; }

public static class DotNetTiming {
    static int Fail(string message) {
        Console.Error.WriteLine("DotNetTiming: " + message);
        return 2;
    }

    static string TypeName(Type t) {
        if (!t.IsGenericType) return t.FullName;
        var name = t.Name.Substring(0, t.Name.IndexOf('`'));
        var args = new List<string>();
        foreach (var a in t.GetGenericArguments()) args.Add(TypeName(a));
        return name + "<" + string.Join(",", args.ToArray()) + ">";
    }

    // The same rule as nrbf_bench's: big files get fewer decodes, so that a run stays short.
    static int Scaled(int count, int size) {
        if (size <= 2048 || count == 0) return count;
        return Math.Max(100, (int)((long)count * 2048 / size));
    }

    static int Time(string[] args) {
        int warmup = 2000, decodes = 10000, runs = 5;
        var files = new List<string>();
        for (int i = 0; i < args.Length; ++i) {
            if (args[i] == "--warmup" && i + 1 < args.Length) warmup = int.Parse(args[++i], CultureInfo.InvariantCulture);
            else if (args[i] == "--decodes" && i + 1 < args.Length) decodes = int.Parse(args[++i], CultureInfo.InvariantCulture);
            else if (args[i] == "--runs" && i + 1 < args.Length) runs = int.Parse(args[++i], CultureInfo.InvariantCulture);
            else files.Add(args[i]);
        }
        if (files.Count == 0 || decodes < 1 || runs < 1 || warmup < 0) return Fail("usage: time [--warmup N] [--decodes N] [--runs N] FILE...");
        var inv = CultureInfo.InvariantCulture;
        int status = 0;
        foreach (var path in files) {
            var name = Path.GetFileNameWithoutExtension(path);
            byte[] bytes;
            object root;
            var formatter = new BinaryFormatter();
            try {
                bytes = File.ReadAllBytes(path);
                root = formatter.Deserialize(new MemoryStream(bytes, false));
                if (root == null) throw new Exception("the root object is null");
            } catch (Exception e) {
                Console.Write("ERROR\t" + name + "\t" + e.GetType().Name + ": " + e.Message.Replace('\n', ' ') + "\n");
                status = 1;
                continue;
            }
            int fileDecodes = Scaled(decodes, bytes.Length), fileWarmup = Scaled(warmup, bytes.Length);
            var stream = new MemoryStream(bytes, false);
            object keep = null;
            // At least the given decodes and at least 100 ms, as nrbf_bench warms up.
            var warm = Stopwatch.StartNew();
            for (int i = 0; i < fileWarmup || (fileWarmup > 0 && warm.ElapsedMilliseconds < 100); ++i) {
                stream.Position = 0;
                keep = formatter.Deserialize(stream);
            }
            var perDecode = new double[runs];
            var watch = new Stopwatch();
            for (int r = 0; r < runs; ++r) {
                watch.Restart();
                for (int i = 0; i < fileDecodes; ++i) {
                    stream.Position = 0;
                    keep = formatter.Deserialize(stream);
                }
                watch.Stop();
                perDecode[r] = watch.Elapsed.TotalMilliseconds * 1000.0 / fileDecodes;
            }
            GC.KeepAlive(keep);
            var sorted = (double[])perDecode.Clone();
            Array.Sort(sorted);
            double median = runs % 2 == 1 ? sorted[runs / 2] : (sorted[runs / 2 - 1] + sorted[runs / 2]) / 2;
            Console.Write(name + "\t" + median.ToString("F3", inv) + "\t" + sorted[0].ToString("F3", inv) + "\t" +
                          sorted[runs - 1].ToString("F3", inv) + "\t" + TypeName(root.GetType()) + "\n");
        }
        return status;
    }

    // A level far larger than the shipped ones: 160 pins, 120 rings over 3 to 6 pins each, 40 elements
    // (locks, boxes, keys), 40 target triples. Fixed numbers, so the file is the same on every run.
    static StageData BigLevel() {
        var stage = new StageData();
        stage.pins = new PinData[160];
        for (int i = 0; i < stage.pins.Length; ++i) {
            stage.pins[i] = new PinData { fX = (i % 16) * 0.75f - 5.5f, fY = (i / 16) * 1.25f - 6f, fZ = (i % 7) * 0.125f, iType = i % 6 };
        }
        stage.cables = new CableData[120];
        for (int c = 0; c < stage.cables.Length; ++c) {
            var pins = new int[3 + c % 4];
            for (int k = 0; k < pins.Length; ++k) pins[k] = (c * 7 + k * 13) % stage.pins.Length;
            stage.cables[c] = new CableData { mPins = pins, mPinTorsionalLevel = c % 3, mPinPutLevel = c % 6, mColor = c % 11 == 0 ? 100 + c % 6 : c % 6 };
        }
        stage.mElements = new ElementData[40];
        for (int e = 0; e < stage.mElements.Length; ++e) {
            var element = new ElementData { mElementID = e % 3 == 0 ? 3 : e % 3 == 1 ? 2 : 0 };
            if (element.mElementID == 3) {
                element.mElementData = new KeyData { mPinIndex = 0, mRotationEuler = new VectorData { mX = e * 0.25f, mY = -e * 0.125f, mZ = 0 } };
            } else {
                element.mElementData = (e * 5) % stage.pins.Length;
            }
            stage.mElements[e] = element;
        }
        stage.targetList = new List<List<int>>();
        for (int t = 0; t < 40; ++t) stage.targetList.Add(new List<int> { t % 6, (t + 2) % 6, t % 9 == 0 ? 100 + t % 6 : (t + 4) % 6 });
        stage.fCameraSize = 9.5f;
        return stage;
    }

    public static int Main(string[] args) {
        if (args.Length >= 1 && args[0] == "time") {
            var rest = new string[args.Length - 1];
            Array.Copy(args, 1, rest, 0, rest.Length);
            return Time(rest);
        }
        if (args.Length == 2 && args[0] == "big-level") {
            using (var stream = File.Create(args[1])) new BinaryFormatter().Serialize(stream, BigLevel());
            return 0;
        }
        return Fail("usage: GameRecords.exe time [--warmup N] [--decodes N] [--runs N] FILE... | big-level OUT");
    }
}
