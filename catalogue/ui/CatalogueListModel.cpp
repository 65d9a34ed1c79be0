/*
 * Presents the catalogue's records as a Qt table whose columns come from a list configuration.
 * Texts are read from the shared records under the catalogue's mutex on each request. The row and
 * column counts are the model's own copies, changed only through resets. RowStyle, when set,
 * supplies the other roles.
 */
#include "catalogue/ui/CatalogueListModel.h"

#include <mutex>

#include "platform/TextCodec.h"

CatalogueListModel::CatalogueListModel(catalogue::TCatalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent)
    , catalogue_(catalogue)
{
}

void CatalogueListModel::SetupListColumns(const catalogue::TListConfigs& config)
{
    // A reset makes every attached view drop its indices and reread the counts and headers.
    beginResetModel();
    config_ = config;
    endResetModel();
}

void CatalogueListModel::SetItemCount(int count)
{
    beginResetModel();
    count_ = std::max(count, 0);
    endResetModel();
}

void CatalogueListModel::RefreshRow(int row)
{
    // With no rows or no columns there is no valid cell range to report.
    if (count_ == 0 || config_.Count == 0)
        return;
    // A negative row refreshes every cell; a row at or beyond the count is ignored.
    if (row < 0)
        emit dataChanged(index(0, 0), index(count_ - 1, config_.Count - 1));
    else if (row < count_)
        emit dataChanged(index(row, 0), index(row, config_.Count - 1));
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

int CatalogueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : config_.Count;
}

QVariant CatalogueListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count_)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Read from the record each time: a record changes while another view shows (its
        // thumbnail pass, a turn, a check mark), and a kept copy would show the old texts.
        std::string text;
        {
            std::lock_guard lock(catalogue_.Mutex());
            // The catalogue may hold fewer records than count_ until the next SetItemCount, so
            // both bounds are checked, and an out-of-range cell shows empty text.
            if (index.row() < catalogue_.Count() && index.column() < static_cast<int>(config_.Items.size()))
                text = catalogue::ListColumnText(catalogue_.At(index.row()), config_.Items[index.column()]);
        }
        return QString::fromStdString(platform::DecodeText(text));
    }
    case Qt::TextAlignmentRole: {
        const auto align = config_.Items[index.column()].Alignment;
        using A = catalogue::TListConfig::Align;
        const Qt::Alignment h = align == A::Right ? Qt::AlignRight
            : align == A::Center                  ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        // Decoration is given only in column 0, so a row's icon appears once.
        if (RowStyle && (role != Qt::DecorationRole || index.column() == 0))
            return RowStyle(index.row(), role);
        return {};
    }
}

QVariant CatalogueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= config_.Count)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(config_.Items[section].Caption);
    if (role == Qt::UserRole)
        return section; // the column's tag is its index
    return {};
}
