// The .NET side of the interop test: the record classes as the game's runtime declares them, and
//   dump FILE...        BinaryFormatter reads each file; prints the canonical text (see InteropWriter.cpp)
//   rewrite IN OUT      BinaryFormatter reads IN/*.bytes and writes each object again to OUT/
//   layouts             list capacities and dictionary bucket counts after n Adds
// Compiled as GameRecords.exe, so that its assembly is the library the streams name.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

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

[Serializable] public struct Point2 { public int x; public int y; }
[Serializable] public class Tag { public string label; }
[Serializable] public class EveryKind {
    public bool bBoolean; public byte bByte; public char bChar; public decimal bDecimal; public double bDouble; public short bInt16;
    public int bInt32; public long bInt64; public sbyte bSByte; public float bSingle; public TimeSpan bTimeSpan; public DateTime bDateTime;
    public ushort bUInt16; public uint bUInt32; public ulong bUInt64;
    public bool[] aBoolean; public byte[] aByte; public char[] aChar; public decimal[] aDecimal; public double[] aDouble; public short[] aInt16;
    public int[] aInt32; public long[] aInt64; public sbyte[] aSByte; public float[] aSingle; public TimeSpan[] aTimeSpan;
    public DateTime[] aDateTime; public ushort[] aUInt16; public uint[] aUInt32; public ulong[] aUInt64;
    public object[] boxes; public string[] strings; public int[,] grid; public int[][] jagged; public Point2 point; public Point2[] points;
    public object oPoint; public Tag first; public Tag second; public string label;
}

sealed class ByReference : IEqualityComparer<object> {
    public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
    public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
}

// Members as BinaryFormatter stores them: GetObjectData for ISerializable types, fields otherwise.
static class Stored {
    public static List<KeyValuePair<string, object>> Members(object o) {
        var members = new List<KeyValuePair<string, object>>();
        var type = o.GetType();
        var serializable = o as ISerializable;
        if (serializable != null) {
            var info = new SerializationInfo(type, new FormatterConverter());
            serializable.GetObjectData(info, new StreamingContext(StreamingContextStates.All));
            foreach (SerializationEntry e in info) members.Add(new KeyValuePair<string, object>(e.Name, e.Value));
        } else {
            var fields = FormatterServices.GetSerializableMembers(type);
            var values = FormatterServices.GetObjectData(o, fields);
            for (int i = 0; i < fields.Length; ++i) members.Add(new KeyValuePair<string, object>(fields[i].Name, values[i]));
        }
        return members;
    }
}

sealed class Canonical {
    readonly Dictionary<object, int> visits = new Dictionary<object, int>(new ByReference());
    readonly Dictionary<object, int> numbers = new Dictionary<object, int>(new ByReference());

    public static string Dump(object root) {
        var c = new Canonical();
        c.Count(root);
        var sb = new StringBuilder();
        c.Write(root, sb);
        return sb.ToString();
    }

    static bool Tracked(object o) { return o != null && !(o is string) && !o.GetType().IsValueType; }

    static bool IsPrimitive(object o) {
        var t = o.GetType();
        return t.IsPrimitive || o is decimal || o is DateTime || o is TimeSpan;
    }

    void Count(object o) {
        if (o == null || o is string || IsPrimitive(o)) return;
        if (Tracked(o)) {
            int n;
            visits.TryGetValue(o, out n);
            visits[o] = n + 1;
            if (n > 0) return;
        }
        var array = o as Array;
        if (array != null) { foreach (var e in array) Count(e); return; }
        foreach (var m in Stored.Members(o)) Count(m.Value);
    }

    void Write(object o, StringBuilder sb) {
        if (o == null) { sb.Append("null"); return; }
        if (o is string) { Quote((string)o, sb); return; }
        if (IsPrimitive(o)) { sb.Append(Primitive(o)); return; }
        int seen;
        if (Tracked(o) && visits.TryGetValue(o, out seen) && seen > 1) {
            int number;
            if (numbers.TryGetValue(o, out number)) { sb.Append("@").Append(number); return; }
            number = numbers.Count + 1;
            numbers[o] = number;
            sb.Append("#").Append(number).Append(" ");
        }
        var a = o as Array;
        if (a != null) {
            sb.Append(o.GetType().GetElementType().FullName).Append("[");
            for (int d = 0; d < a.Rank; ++d) { if (d > 0) sb.Append(","); sb.Append(a.GetLength(d)); }
            sb.Append("]{");
            bool firstElement = true;
            foreach (var e in a) { if (!firstElement) sb.Append(","); firstElement = false; Write(e, sb); }
            sb.Append("}");
            return;
        }
        sb.Append(o.GetType().FullName).Append("{");
        bool firstMember = true;
        foreach (var m in Stored.Members(o)) {
            if (!firstMember) sb.Append(",");
            firstMember = false;
            sb.Append(m.Key).Append("=");
            Write(m.Value, sb);
        }
        sb.Append("}");
    }

    static void Quote(string s, StringBuilder sb) {
        sb.Append('"');
        foreach (byte b in Encoding.UTF8.GetBytes(s)) {
            if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') sb.Append((char)b);
            else sb.Append("\\x").Append(b.ToString("X2"));
        }
        sb.Append('"');
    }

    static string Primitive(object o) {
        var inv = CultureInfo.InvariantCulture;
        if (o is bool) return "Boolean:" + ((bool)o ? "true" : "false");
        if (o is char) return "Char:U+" + ((int)(char)o).ToString("X4");
        if (o is float) return "Single:0x" + BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0).ToString("X8");
        if (o is double) return "Double:0x" + BitConverter.DoubleToInt64Bits((double)o).ToString("X16");
        if (o is decimal) return "Decimal:" + ((decimal)o).ToString(inv);
        if (o is DateTime) return "DateTime:" + ((DateTime)o).Ticks.ToString(inv) + ":" + ((DateTime)o).Kind;
        if (o is TimeSpan) return "TimeSpan:" + ((TimeSpan)o).Ticks.ToString(inv);
        return o.GetType().Name + ":" + Convert.ToString(o, inv);
    }
}

public static class NrbfInterop {
    static object ReadFile(string path) {
        using (var stream = File.OpenRead(path)) return new BinaryFormatter().Deserialize(stream);
    }

    static int Dump(string[] paths) {
        foreach (var path in paths) {
            Console.Write("== " + Path.GetFileName(path) + "\n");
            try {
                Console.Write(Canonical.Dump(ReadFile(path)) + "\n");
            } catch (Exception e) {
                Console.Write("ERROR " + e.GetType().Name + ": " + e.Message + "\n");
            }
        }
        return 0;
    }

    static int Rewrite(string input, string output) {
        foreach (var path in Directory.GetFiles(input, "*.bytes")) {
            using (var stream = File.Create(Path.Combine(output, Path.GetFileName(path))))
                new BinaryFormatter().Serialize(stream, ReadFile(path));
        }
        return 0;
    }

    static int Layouts() {
        var version = typeof(List<int>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance);
        foreach (int n in new[] { 0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 18, 33, 100, 1000, 5000 }) {
            var list = new List<int>();
            var dict = new Dictionary<int, int>();
            for (int i = 0; i < n; ++i) { list.Add(i); dict.Add(i, i); }
            var info = new SerializationInfo(dict.GetType(), new FormatterConverter());
            dict.GetObjectData(info, new StreamingContext(StreamingContextStates.All));
            Console.Write("list " + n + " capacity=" + list.Capacity + " version=" + version.GetValue(list) + "\n");
            Console.Write("dict " + n + " hashsize=" + info.GetInt32("HashSize") + " version=" + info.GetInt32("Version") + "\n");
        }
        return 0;
    }

    public static int Main(string[] args) {
        if (args.Length >= 1 && args[0] == "dump") {
            var paths = new string[args.Length - 1];
            Array.Copy(args, 1, paths, 0, paths.Length);
            return Dump(paths);
        }
        if (args.Length == 3 && args[0] == "rewrite") return Rewrite(args[1], args[2]);
        if (args.Length == 1 && args[0] == "layouts") return Layouts();
        Console.Error.WriteLine("usage: GameRecords.exe dump FILE... | rewrite IN OUT | layouts");
        return 2;
    }
}
