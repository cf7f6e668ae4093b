-- member address and phone for the receipt template
-- expect: query
select M_Address,M_Tel from Member where M_id='00012'
GO
-- goods lines for the receipt template
-- expect: query
select id,StockChange.G_id,G_Name,G_Unit,Price,Amount_OUT as Amount,Rebate,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,G_Sort,Member_Price from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and Consume_id='20261201101532002'
GO
-- goods lines for the raw receipt
-- expect: query
select id,StockChange.G_id,G_Name,Price,Amount_OUT as Amount,Rebate,Consume_id,Price*Rebate as zhj,Member_Price*Amount_OUT as zje,Member_Price from StockChange,Goods where StockChange.G_id=Goods.G_id and State=2 and Consume_id='20261201101532002'
GO
